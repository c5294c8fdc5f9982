#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "account-client/BDAESCryptor.h"
#include "account-client/BDRSACryptor.h"
#include "account-client/BDSHA512Cryptor.h"
#include "account-client/tests/AccountTestSupport.h"
#include "plat/Base64.h"
#include "plat/FileManager.h"
#include "plat/Hex.h"

using account_test::AccountFixture;
using account_test::Keys;
using account_test::python;
using account_test::run;

namespace {

bool has(const BDError& error, const char* type) { return BDError::error(&error, type, BDCryptorError::kClassName); }

/// The bytes openssl gets from decrypting a Base64 cipher with a private key file.
std::string opensslDecrypt(const std::string& cipherBase64, const std::string& keyFile) {
    auto cipher = plat::base64Decode(cipherBase64).value();
    return run({"openssl", "pkeyutl", "-decrypt", "-inkey", keyFile, "-pkeyopt", "rsa_padding_mode:pkcs1"},
               std::string(cipher.begin(), cipher.end()));
}

}  // namespace

class RSACryptorTest : public AccountFixture {
protected:
    BDRSACryptor cryptor;
};

TEST_F(RSACryptorTest, EncryptsForOpensslWithBothPublicKeyForms) {
    const Keys& keys = Keys::shared();
    for (const std::string& publicKey : {keys.service512PublicX509, keys.service512PublicPKCS1}) {
        BDError error;
        auto cipher = cryptor.encrypt("abc", publicKey, &error);
        ASSERT_TRUE(cipher) << error.description();
        EXPECT_EQ(cipher->size(), 88u);
        EXPECT_TRUE(error.errors().empty());
        EXPECT_EQ(opensslDecrypt(*cipher, keys.service512Private), std::string("abc\0", 4));
        EXPECT_NE(cryptor.encrypt("abc", publicKey, nullptr), cipher);  // random padding
    }
}

TEST_F(RSACryptorTest, PlainTextLengthsAgainstTheBlock) {
    const Keys& keys = Keys::shared();
    struct Case {
        std::size_t length;
        const char* failure;  // nullptr: encrypts
    };
    for (const auto& c : {Case{52, nullptr}, Case{53, kBDCryptoErrorEncrypt}, Case{63, kBDCryptoErrorEncrypt},
                          Case{64, kBDCryptoErrorRSATextLength}}) {
        BDError error;
        auto cipher = cryptor.encrypt(std::string(c.length, 'p'), keys.service512PublicX509, &error);
        if (c.failure == nullptr) {
            ASSERT_TRUE(cipher) << c.length;
            EXPECT_EQ(opensslDecrypt(*cipher, keys.service512Private), std::string(c.length, 'p') + '\0');
        } else {
            EXPECT_FALSE(cipher) << c.length;
            EXPECT_EQ(error.errors().size(), 1u) << c.length;
            EXPECT_TRUE(has(error, c.failure)) << c.length << " " << error.description();
        }
    }
    BDError none;
    EXPECT_FALSE(cryptor.encrypt(std::nullopt, keys.service512PublicX509, &none));
    EXPECT_EQ(none.description(), "Errors:\n[BDCryptorError:BDCryptoErrorEncrypt]");
}

TEST_F(RSACryptorTest, DecryptsWhatOpensslEncrypted) {
    const Keys& keys = Keys::shared();
    const std::string cipher = run({"openssl", "pkeyutl", "-encrypt", "-pubin", "-inkey", keys.client1024PublicFile,
                                    "-pkeyopt", "rsa_padding_mode:pkcs1"},
                                   "learning key");
    BDError error;
    auto plain = cryptor.decrypt(plat::base64Encode(cipher, {.lineLength = 64}), keys.client1024PrivatePKCS1, &error);
    ASSERT_TRUE(plain) << error.description();
    EXPECT_EQ(*plain, "learning key");

    // Our own cipher keeps its NUL on the way back.
    auto ours = cryptor.encrypt("x", run({"openssl", "rsa", "-pubin", "-in", keys.client1024PublicFile}), &error);
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->size(), 172u);
    EXPECT_EQ(cryptor.decrypt(*ours, keys.client1024PrivatePKCS1, &error), std::string("x\0", 2));
    EXPECT_TRUE(error.errors().empty());
}

TEST_F(RSACryptorTest, DecryptionFailures) {
    const Keys& keys = Keys::shared();
    const std::string cipher = plat::base64Encode(run({"openssl", "pkeyutl", "-encrypt", "-pubin", "-inkey",
                                                       keys.client1024PublicFile, "-pkeyopt", "rsa_padding_mode:pkcs1"},
                                                      "secret"));
    {  // a block of another key gives nothing, not random bytes
        BDError error;
        EXPECT_FALSE(cryptor.decrypt(cipher, keys.other1024PrivatePKCS1, &error));
        EXPECT_EQ(error.description(), "Errors:\n[BDCryptorError:BDCryptoErrorDecrypt]");
    }
    {  // PKCS#8 is not accepted: the key format, then the missing item
        BDError error;
        EXPECT_FALSE(cryptor.decrypt(cipher, keys.client1024PrivatePKCS8, &error));
        EXPECT_EQ(error.description(),
                  "Errors:\n[BDCryptorError:BDCryptoErrorRSAKeyFormat]\n[BDCryptorError:BDCryptoErrorRSACopyKey]");
    }
    for (const std::string& wrongLength : {cipher.substr(0, 100), cipher + "QUJD"}) {
        BDError error;
        EXPECT_FALSE(cryptor.decrypt(wrongLength, keys.client1024PrivatePKCS1, &error));
        EXPECT_EQ(error.description(), "Errors:\n[BDCryptorError:BDCryptoErrorRSATextLength]");
    }
    BDError none;
    EXPECT_FALSE(cryptor.decrypt(std::nullopt, keys.client1024PrivatePKCS1, &none));
    EXPECT_TRUE(has(none, kBDCryptoErrorDecrypt));
    EXPECT_FALSE(cryptor.decrypt(cipher, keys.client1024PrivatePKCS8, nullptr));  // no list: nothing recorded
}

TEST_F(RSACryptorTest, PublicKeyUnwrappingChecksEveryPosition) {
    const Keys& keys = Keys::shared();
    BDError error;
    auto pkcs1 = cryptor.strippedPublicKey(keys.service512PublicPKCS1, &error);
    auto x509 = cryptor.strippedPublicKey(keys.service512PublicX509, &error);
    ASSERT_TRUE(pkcs1 && x509);
    EXPECT_EQ(*pkcs1, *x509);
    EXPECT_TRUE(error.errors().empty());

    const auto spki = plat::base64Decode(cryptor.strippedKey(keys.service512PublicX509, cryptor.X509PublicHeader(),
                                                             cryptor.X509PublicFooter()),
                                         {.mode = plat::Base64DecodeMode::AlphabetOnly})
                          .value();
    const auto pem = [&](const plat::Data& der) {
        return cryptor.PEMText(der, "-----BEGIN PUBLIC KEY-----", "-----END PUBLIC KEY-----");
    };
    for (std::size_t cut : {std::size_t{1}, std::size_t{3}, std::size_t{16}, std::size_t{19}, std::size_t{20}}) {
        BDError cutError;
        EXPECT_FALSE(cryptor.strippedPublicKey(pem(plat::Data(spki.begin(), spki.begin() + cut)), &cutError)) << cut;
        EXPECT_TRUE(has(cutError, kBDCryptoErrorRSAKeyFormat)) << cut;
    }
    plat::Data damaged = spki;
    damaged[0] = 0x31;
    BDError damagedError;
    EXPECT_FALSE(cryptor.strippedPublicKey(pem(damaged), &damagedError));
    EXPECT_TRUE(has(damagedError, kBDCryptoErrorRSAKeyFormat));
    BDError notPem;
    EXPECT_FALSE(cryptor.strippedPublicKey("MIIB", &notPem));
    EXPECT_TRUE(has(notPem, kBDCryptoErrorRSAKeyFormat));
}

TEST_F(RSACryptorTest, PemWriterAndDerLengths) {
    EXPECT_EQ(cryptor.publicKeyIdentifier(), "com.example.learning.publicKey");
    EXPECT_EQ(cryptor.privateKeyIdentifierWithTag("t"), "com.example.learning.privateKey.t");
    EXPECT_EQ(cryptor.PEMText(plat::Data(48, 0xFF), "H", "F"), "H\n" + std::string(64, '/') + "\r\n\nF");
    EXPECT_EQ(cryptor.PEMText(plat::Data(3, 0), "H", "F"), "H\nAAAA\nF");
    EXPECT_EQ(cryptor.PEMText(plat::Data(60, 0), "H", "F"),
              "H\n" + std::string(64, 'A') + "\r\n" + std::string(16, 'A') + "\nF");
    std::uint8_t buffer[9];
    EXPECT_EQ(cryptor.encode(buffer, 127), 1u);
    EXPECT_EQ(buffer[0], 127);
    EXPECT_EQ(cryptor.encode(buffer, 141), 2u);
    EXPECT_EQ(buffer[0], 0x81);
    EXPECT_EQ(buffer[1], 141);
    EXPECT_EQ(cryptor.encode(buffer, 0x1234), 3u);
    EXPECT_EQ(buffer[0], 0x82);
    EXPECT_EQ(buffer[1], 0x12);
    EXPECT_EQ(buffer[2], 0x34);
}

TEST_F(RSACryptorTest, GeneratedPairIsReadByOpensslAndKeptEncrypted) {
    BDError error;
    auto pair = cryptor.generateKeyPairWithKeyIdentifier("fresh", &error);
    ASSERT_TRUE(pair) << error.description();
    EXPECT_TRUE(error.errors().empty());

    const plat::Data der = plat::base64Decode(cryptor.strippedKey(pair->publicKey(), cryptor.X509PublicHeader(),
                                                                  cryptor.X509PublicFooter()),
                                              {.mode = plat::Base64DecodeMode::AlphabetOnly})
                               .value();
    ASSERT_GT(der.size(), 25u);
    EXPECT_EQ(plat::hexEncode(plat::Data(der.begin(), der.begin() + 3)), "30819f");
    EXPECT_EQ(plat::hexEncode(plat::Data(der.begin() + 18, der.begin() + 22)), "03818d00");
    const std::string publicFile = homePath() + "/pair.pub.pem";
    const std::string privateFile = homePath() + "/pair.pem";
    account_test::writeText(publicFile, pair->publicKey());
    account_test::writeText(privateFile, pair->privateKey());
    EXPECT_NE(run({"openssl", "asn1parse", "-in", publicFile}).find("BIT STRING"), std::string::npos);
    EXPECT_NE(run({"openssl", "rsa", "-pubin", "-in", publicFile, "-noout", "-text"}).find("1024 bit"),
              std::string::npos);
    EXPECT_NE(run({"openssl", "rsa", "-check", "-noout", "-in", privateFile}).find("RSA key ok"), std::string::npos);
    EXPECT_EQ(pair->privateKey().rfind("-----BEGIN RSA PRIVATE KEY-----\n", 0), 0u);

    // The pair works together through the kit.
    auto cipher = cryptor.encrypt("pair", pair->publicKey(), &error);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cryptor.decrypt(*cipher, pair->privateKey(), &error), std::string("pair\0", 5));

    // The keychain file holds no key bytes in the clear.
    const auto file = plat::FileManager::readFile(plat::Keychain::shared()->filePath()).value();
    const std::string stored(file.begin(), file.end());
    const plat::Data modulusPart(der.begin() + 30, der.begin() + 62);
    EXPECT_EQ(stored.find(std::string(modulusPart.begin(), modulusPart.end())), std::string::npos);
}

TEST_F(RSACryptorTest, KeychainKeyItemStatuses) {
    auto keychain = plat::Keychain::shared();
    const auto query = cryptor.keyQueryDictionary("com.example.learning.publicKey.items");
    const plat::Data bytes{1, 2, 3};
    auto reference = keychain->addKey(query, plat::KeychainKeyClass::Public, bytes);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->size(), 16u);
    EXPECT_EQ(keychain->addKey(query, plat::KeychainKeyClass::Public, bytes).error().code(), -25299);
    auto copied = keychain->copyKey(query);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->keyData, bytes);
    EXPECT_EQ(copied->persistentReference, *reference);
    EXPECT_EQ(copied->keyClass, plat::KeychainKeyClass::Public);
    auto otherAccess = query;
    otherAccess.accessible = "Always";
    EXPECT_EQ(keychain->copyKey(otherAccess).error().code(), -25300);
    EXPECT_TRUE(keychain->deleteKeys(query));
    EXPECT_EQ(keychain->deleteKeys(query).error().code(), -25300);
    EXPECT_EQ(keychain->copyKey(query).error().code(), -25300);

    BDError error;
    cryptor.removeKey("com.example.learning.publicKey.items", &error);  // nothing there: no entry
    EXPECT_TRUE(error.errors().empty());
    EXPECT_FALSE(cryptor.keyDataWithTag("com.example.learning.publicKey.items", &error));
    EXPECT_TRUE(has(error, kBDCryptoErrorRSACopyKey));
}

TEST_F(RSACryptorTest, ConcurrentOperationsAllSucceed) {
    const Keys& keys = Keys::shared();
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            BDRSACryptor own;
            for (int i = 0; i < 3; ++i) {
                const std::string text = "t" + std::to_string(t) + "-" + std::to_string(i);
                BDError error;
                auto cipher = own.encrypt(text, t % 2 ? keys.service512PublicX509 : keys.service512PublicPKCS1, &error);
                auto clientCipher =
                    own.encrypt(text, run({"openssl", "rsa", "-pubin", "-in", keys.client1024PublicFile}), &error);
                auto plain =
                    clientCipher ? own.decrypt(*clientCipher, keys.client1024PrivatePKCS1, &error) : std::nullopt;
                if (cipher && plain == text + '\0' && error.errors().empty()) ++good;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(good.load(), 24);
}

class AESCryptorTest : public AccountFixture {
protected:
    BDAESCBC256Cryptor aes;
};

TEST_F(AESCryptorTest, OpensslDecryptsOurCipher) {
    BDError error;
    auto cipher = aes.encrypt("learning résumé", "shortkey", &error);
    ASSERT_TRUE(cipher);
    const std::string paddedHex = plat::hexEncode(aes.paddedKey("shortkey"));
    EXPECT_EQ(run({"openssl", "enc", "-d", "-aes-256-cbc", "-K", paddedHex, "-iv", std::string(32, '0'), "-a", "-A"},
                  *cipher),
              "learning résumé");
    EXPECT_EQ(aes.decrypt(*cipher, "shortkey", &error), "learning résumé");
    EXPECT_TRUE(error.errors().empty());

    auto empty = aes.encrypt("", "k", &error);
    ASSERT_TRUE(empty);
    EXPECT_EQ(plat::base64Decode(*empty).value().size(), 16u);
    EXPECT_EQ(aes.decrypt(*empty, "k", &error), "");

    BDError wrongKey;
    EXPECT_FALSE(aes.decrypt(*cipher, "another key", &wrongKey));  // the padding check fails (almost surely)
    EXPECT_TRUE(has(wrongKey, kBDCryptoErrorAESFinal));
}

TEST_F(AESCryptorTest, KeysLimitsAndDerivation) {
    EXPECT_EQ(aes.paddedKey("abc"), "abc" + std::string(29, ' '));
    EXPECT_EQ(aes.paddedKey(std::string(40, 'k')), std::string(32, 'k'));
    EXPECT_EQ(aes.paddedKey(""), std::string(32, ' '));
    EXPECT_EQ(aes.keySize(), 32u);
    EXPECT_EQ(BDAESCryptor().keySize(), 0u);

    BDError error;
    EXPECT_TRUE(aes.encrypt(std::string(65535, 'a'), "k", &error));
    EXPECT_TRUE(error.errors().empty());
    EXPECT_FALSE(aes.encrypt(std::string(65536, 'a'), "k", &error));
    EXPECT_TRUE(has(error, kBDCryptoErrorAESPlainTextSize));
    EXPECT_FALSE(aes.stringSatisfiesLengthConstraint(std::string(65535, 'a'), nullptr));
    EXPECT_TRUE(aes.stringSatisfiesLengthConstraint(std::string(65534, 'a'), nullptr));
    EXPECT_TRUE(aes.serializedObjectSatisfiesLengthConstraint(plat::Value(plat::Dictionary{{"a", 1}}), nullptr));
    BDError kind;
    EXPECT_TRUE(aes.serializedObjectSatisfiesLengthConstraint(plat::Value("text"), &kind));  // no text: length 0
    EXPECT_TRUE(BDError::error(&kind, "BDJSONErrorIncorrectType", "BDJSONError"));
    BDError none;
    EXPECT_FALSE(aes.encrypt(std::nullopt, "k", &none));
    EXPECT_FALSE(aes.decrypt(std::nullopt, "k", &none));
    EXPECT_EQ(none.description(),
              "Errors:\n[BDCryptorError:BDCryptoErrorEncrypt]\n[BDCryptorError:BDCryptoErrorDecrypt]");

    const plat::Data salt{'s', 'a', 'l', 't'};
    auto derived = aes.PBKDF2WithKey("pässword", salt);
    ASSERT_TRUE(derived);
    EXPECT_EQ(plat::hexEncode(*derived),
              python("import hashlib; print(hashlib.pbkdf2_hmac('sha256', 'pässword'.encode(), b'salt', 10000, 32)"
                     ".hex(), end='')"));
}

TEST(SHA512CryptorTest, DigestsMatchPython) {
    BDSHA512Cryptor sha;
    BDError error;
    EXPECT_EQ(sha.SHA512Hash("abc", &error),
              python("import hashlib; print(hashlib.sha512(b'abc').hexdigest(), end='')"));
    EXPECT_EQ(sha.SHA512Hash(std::string("a\0b", 3), &error), sha.SHA512Hash("a", &error));
    EXPECT_TRUE(error.errors().empty());
    EXPECT_FALSE(sha.SHA512Hash(std::nullopt, &error));
    EXPECT_EQ(error.description(), "Errors:\n[BDCryptorError:BDCryptoErrorEncrypt]");
}

#include "plat/RsaKey.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "PeerTools.h"
#include "plat/CryptoError.h"

namespace plat {
namespace {

using test::PeerFolder;
using test::runCommand;

// Keys made once by the openssl command, in every form it writes.
class RsaKeyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<PeerFolder>();
        const std::string dir = folder_->path("");
        const std::string script =
            "cd " + dir +
            " && openssl genrsa -out private8.pem 2048 2>/dev/null"
            " && openssl rsa -in private8.pem -traditional -out private1.pem 2>/dev/null"
            " && openssl rsa -in private8.pem -pubout -out spki.pem 2>/dev/null"
            " && openssl rsa -in private8.pem -RSAPublicKey_out -out public1.pem 2>/dev/null"
            " && openssl rsa -in private8.pem -pubout -outform DER -out spki.der 2>/dev/null"
            " && openssl pkcs8 -topk8 -in private8.pem -v2 aes-256-cbc -passout pass:correct-horse"
            " -out encrypted.pem 2>/dev/null"
            " && openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out ec.pem 2>/dev/null"
            " && openssl genrsa -out small.pem 512 2>/dev/null"
            " && openssl rsa -in private8.pem -noout -modulus > modulus.txt";
        ASSERT_EQ(runCommand(script).exitCode, 0);
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::string pem(const std::string& name) { return folder_->read(name); }
    static std::string path(const std::string& name) { return folder_->path(name); }
    static RsaKey key(const std::string& name) {
        auto loaded = RsaKey::fromPEM(pem(name));
        EXPECT_TRUE(loaded) << name << ": " << loaded.error().description();
        return loaded.value();
    }
    static std::string write(const std::string& name, ByteView bytes) { return folder_->write(name, bytes.span()); }

    static std::unique_ptr<PeerFolder> folder_;
};

std::unique_ptr<PeerFolder> RsaKeyTest::folder_;

TEST_F(RsaKeyTest, ReadsEveryPemForm) {
    struct Case {
        const char* file;
        const char* label;
        bool isPrivate;
    };
    const Case cases[] = {
        {"private8.pem", "BEGIN PRIVATE KEY", true},
        {"private1.pem", "BEGIN RSA PRIVATE KEY", true},
        {"spki.pem", "BEGIN PUBLIC KEY", false},
        {"public1.pem", "BEGIN RSA PUBLIC KEY", false},
    };
    const std::string expectedPublic = key("spki.pem").publicKeyPEM();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_NE(pem(c.file).find(c.label), std::string::npos) << "the peer wrote another form";
        const RsaKey loaded = key(c.file);
        EXPECT_EQ(loaded.isPrivate(), c.isPrivate);
        EXPECT_EQ(loaded.bits(), 2048u);
        EXPECT_EQ(loaded.modulusLength(), 256u);
        EXPECT_EQ(loaded.maxPlaintextLength(), 245u);
        EXPECT_EQ(loaded.publicKeyPEM(), expectedPublic);
    }
    auto surrounded = RsaKey::fromPEM("Key of the test server:\n" + pem("public1.pem") + "\nend of settings\n");
    ASSERT_TRUE(surrounded);
    EXPECT_EQ(surrounded->publicKeyPEM(), expectedPublic);

    auto der = RsaKey::fromDER(dataFromString(pem("spki.der")));
    ASSERT_TRUE(der) << der.error().description();
    EXPECT_EQ(der->publicKeyPEM(), expectedPublic);
}

TEST_F(RsaKeyTest, EncryptionInteroperatesWithOpensslPkeyutl) {
    const std::string message = "the password \xe2\x9c\x93";
    const std::string longest(245, 'x');
    for (const char* publicFile : {"spki.pem", "public1.pem"}) {
        SCOPED_TRACE(publicFile);
        for (const std::string& plaintext : {message, longest}) {
            auto first = key(publicFile).encrypt(plaintext);
            auto second = key(publicFile).encrypt(plaintext);
            ASSERT_TRUE(first) << first.error().description();
            EXPECT_EQ(first->size(), 256u);
            EXPECT_NE(*first, second.value()) << "PKCS#1 v1.5 padding is random";
            const auto opened = runCommand("openssl pkeyutl -decrypt -inkey " + path("private8.pem") +
                                           " -pkeyopt rsa_padding_mode:pkcs1 -in " + write("ours.bin", *first));
            ASSERT_EQ(opened.exitCode, 0);
            EXPECT_EQ(opened.output, plaintext);
        }
    }

    const auto theirs = runCommand("openssl pkeyutl -encrypt -pubin -inkey " + path("spki.pem") +
                                   " -pkeyopt rsa_padding_mode:pkcs1 -in " + write("message.txt", message));
    ASSERT_EQ(theirs.exitCode, 0);
    for (const char* privateFile : {"private8.pem", "private1.pem"}) {
        auto decrypted = key(privateFile).decrypt(theirs.output);
        ASSERT_TRUE(decrypted) << privateFile << ": " << decrypted.error().description();
        EXPECT_EQ(stringFromData(*decrypted), message);
    }
}

TEST_F(RsaKeyTest, SignaturesInteroperateWithOpensslDgst) {
    const std::string message = "amount=100&currency=CNY&nonce=8f2a";
    const std::string messageFile = write("signed.txt", message);
    const RsaKey privateKey = key("private1.pem");
    const RsaKey publicKey = key("public1.pem");
    const std::pair<DigestAlgorithm, const char*> algorithms[] = {
        {DigestAlgorithm::MD5, "-md5"},       {DigestAlgorithm::SHA1, "-sha1"},
        {DigestAlgorithm::SHA256, "-sha256"}, {DigestAlgorithm::SHA384, "-sha384"},
        {DigestAlgorithm::SHA512, "-sha512"},
    };
    for (const auto& [algorithm, option] : algorithms) {
        SCOPED_TRACE(digestName(algorithm));
        auto signature = privateKey.sign(algorithm, message);
        ASSERT_TRUE(signature) << signature.error().description();
        EXPECT_EQ(signature->size(), 256u);
        const auto verified = runCommand(std::string("openssl dgst ") + option + " -verify " + path("spki.pem") +
                                         " -signature " + write("ours.sig", *signature) + " " + messageFile);
        EXPECT_EQ(verified.exitCode, 0);
        EXPECT_EQ(verified.output, "Verified OK\n");

        const auto theirs =
            runCommand(std::string("openssl dgst ") + option + " -sign " + path("private8.pem") + " " + messageFile);
        ASSERT_EQ(theirs.exitCode, 0);
        EXPECT_EQ(theirs.output, stringFromData(*signature)) << "PKCS#1 v1.5 signatures are deterministic";
        EXPECT_TRUE(publicKey.verify(algorithm, message, theirs.output));
        EXPECT_FALSE(publicKey.verify(algorithm, message + " ", theirs.output));
        Data damaged = *signature;
        damaged[100] ^= 0x04;
        EXPECT_FALSE(publicKey.verify(algorithm, message, damaged));
    }
    const Data sha256Signature = privateKey.sign(DigestAlgorithm::SHA256, message).value();
    EXPECT_FALSE(publicKey.verify(DigestAlgorithm::SHA1, message, sha256Signature));
    EXPECT_FALSE(publicKey.verify(DigestAlgorithm::SHA256, message, Data()));
}

TEST_F(RsaKeyTest, WrittenPemIsReadByOpenssl) {
    const RsaKey privateKey = key("private8.pem");
    const std::string modulus = folder_->read("modulus.txt");
    struct Case {
        std::string text;
        const char* label;
        const char* readOptions;
    };
    const Case cases[] = {
        {privateKey.publicKeyPEM(), "-----BEGIN PUBLIC KEY-----", "-pubin"},
        {privateKey.publicKeyPEM(RsaPublicKeyFormat::PKCS1), "-----BEGIN RSA PUBLIC KEY-----", "-RSAPublicKey_in"},
        {privateKey.privateKeyPEM().value(), "-----BEGIN PRIVATE KEY-----", ""},
        {privateKey.privateKeyPEM(RsaPrivateKeyFormat::PKCS1).value(), "-----BEGIN RSA PRIVATE KEY-----", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.text.rfind(c.label, 0), 0u);
        const auto read = runCommand(std::string("openssl rsa ") + c.readOptions + " -noout -modulus -in " +
                                     write("written.pem", c.text) + " 2>/dev/null");
        EXPECT_EQ(read.exitCode, 0);
        EXPECT_EQ(read.output, modulus);
        EXPECT_EQ(RsaKey::fromPEM(c.text)->publicKeyPEM(), privateKey.publicKeyPEM());
    }
    EXPECT_FALSE(privateKey.publicKey().isPrivate());
    EXPECT_EQ(privateKey.publicKey().publicKeyPEM(), privateKey.publicKeyPEM());
}

TEST_F(RsaKeyTest, EncryptedPrivateKeyNeedsItsPassphrase) {
    auto opened = RsaKey::fromPEM(pem("encrypted.pem"), "correct-horse");
    ASSERT_TRUE(opened) << opened.error().description();
    EXPECT_TRUE(opened->isPrivate());
    EXPECT_EQ(opened->publicKeyPEM(), key("spki.pem").publicKeyPEM());
    EXPECT_TRUE(isCryptoError(RsaKey::fromPEM(pem("encrypted.pem")).error(), CryptoErrorCode::InvalidKey));
    EXPECT_TRUE(isCryptoError(RsaKey::fromPEM(pem("encrypted.pem"), "wrong").error(), CryptoErrorCode::InvalidKey));
}

TEST_F(RsaKeyTest, SmallPeerKeyStillWorks) {
    const RsaKey small = key("small.pem");
    EXPECT_EQ(small.bits(), 512u);
    EXPECT_EQ(small.maxPlaintextLength(), 53u);
    auto sealed = small.publicKey().encrypt("short secret");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(stringFromData(small.decrypt(*sealed).value()), "short secret");
}

TEST_F(RsaKeyTest, ErrorsAreValues) {
    const RsaKey privateKey = key("private8.pem");
    const RsaKey publicKey = key("spki.pem");
    const Data ciphertext = publicKey.encrypt("x").value();
    // A block whose padding is of the signature kind (00 01 ff ...), enciphered raw:
    // it decrypts to a wrong padding for certain.
    std::string wrongBlock(256, '\xff');
    wrongBlock[0] = '\0';
    wrongBlock[1] = '\1';
    const auto wrongPadding = runCommand("openssl pkeyutl -encrypt -pubin -inkey " + path("spki.pem") +
                                         " -pkeyopt rsa_padding_mode:none -in " + write("block.bin", wrongBlock));
    ASSERT_EQ(wrongPadding.exitCode, 0);
    struct Case {
        const char* name;
        Error error;
        CryptoErrorCode code;
    };
    const Case cases[] = {
        {"garbage PEM", RsaKey::fromPEM("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n").error(),
         CryptoErrorCode::InvalidKey},
        {"empty PEM", RsaKey::fromPEM("").error(), CryptoErrorCode::InvalidKey},
        {"garbage DER", RsaKey::fromDER("\x30\x03\x02\x01\x05").error(), CryptoErrorCode::InvalidKey},
        {"EC key", RsaKey::fromPEM(pem("ec.pem")).error(), CryptoErrorCode::InvalidKey},
        {"decrypt with a public key", publicKey.decrypt(ciphertext).error(), CryptoErrorCode::PrivateKeyRequired},
        {"sign with a public key", publicKey.sign(DigestAlgorithm::SHA256, "m").error(),
         CryptoErrorCode::PrivateKeyRequired},
        {"write a public key as private", publicKey.privateKeyPEM().error(), CryptoErrorCode::PrivateKeyRequired},
        {"plaintext too long", publicKey.encrypt(std::string(246, 'x')).error(), CryptoErrorCode::InvalidInput},
        {"ciphertext of a wrong length", privateKey.decrypt(Data(255, 1)).error(), CryptoErrorCode::InvalidInput},
        {"wrong padding", privateKey.decrypt(wrongPadding.output).error(), CryptoErrorCode::DecryptionFailed},
        {"key too small to make", RsaKey::generate(512).error(), CryptoErrorCode::InvalidParameter},
        {"modulus not decimal", RsaKey::fromDecimalModulus("12a4").error(), CryptoErrorCode::InvalidKey},
        {"empty modulus", RsaKey::fromDecimalModulus("").error(), CryptoErrorCode::InvalidKey},
        {"modulus too short", RsaKey::fromDecimalModulus("3233").error(), CryptoErrorCode::InvalidKey},
        {"even exponent", RsaKey::fromDecimalModulus(std::string(200, '7'), 65536).error(),
         CryptoErrorCode::InvalidKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(isCryptoError(c.error, c.code)) << c.error.description();
        EXPECT_FALSE(c.error.localizedDescription().empty());
    }
}

TEST_F(RsaKeyTest, GeneratedKeyIsUsableByOpenssl) {
    auto generated = RsaKey::generate(1024);
    ASSERT_TRUE(generated) << generated.error().description();
    EXPECT_TRUE(generated->isPrivate());
    EXPECT_EQ(generated->bits(), 1024u);
    const std::string privateFile = write("generated.pem", generated->privateKeyPEM().value());
    EXPECT_EQ(runCommand("openssl rsa -check -noout -in " + privateFile + " 2>/dev/null").output, "RSA key ok\n");
    const auto opened = runCommand("openssl pkeyutl -decrypt -inkey " + privateFile + " -in " +
                                   write("sealed.bin", generated->encrypt("fresh").value()));
    EXPECT_EQ(opened.output, "fresh");
}

TEST_F(RsaKeyTest, OneKeyServesManyThreads) {
    const RsaKey privateKey = key("private1.pem");
    const RsaKey publicKey = privateKey.publicKey();
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                const std::string message = "thread " + std::to_string(t) + " message " + std::to_string(i);
                const auto signature = privateKey.sign(DigestAlgorithm::SHA256, message);
                const auto sealed = publicKey.encrypt(message);
                if (signature && sealed && publicKey.verify(DigestAlgorithm::SHA256, message, *signature) &&
                    stringFromData(privateKey.decrypt(*sealed).valueOr(Data())) == message) {
                    ++good;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(good.load(), 30);
}

TEST_F(RsaKeyTest, PKCS1DerKeysReadBackAndOtherKeysBlocksFail) {
    const RsaKey privateKey = key("private1.pem");
    const Data publicDER = privateKey.publicKeyDER(RsaPublicKeyFormat::PKCS1);
    const Data privateDER = privateKey.privateKeyDER(RsaPrivateKeyFormat::PKCS1).value();
    EXPECT_EQ(publicDER[0], 0x30);
    auto publicBack = RsaKey::fromDER(publicDER);  // a bare RSAPublicKey names no algorithm
    ASSERT_TRUE(publicBack) << publicBack.error().description();
    EXPECT_FALSE(publicBack->isPrivate());
    auto privateBack = RsaKey::fromDER(privateDER);
    ASSERT_TRUE(privateBack);
    EXPECT_TRUE(privateBack->isPrivate());
    EXPECT_EQ(publicBack->publicKeyPEM(), key("spki.pem").publicKeyPEM());
    EXPECT_FALSE(privateKey.publicKey().privateKeyDER());

    // openssl reads the PKCS#1 forms.
    PeerFolder folder;
    const std::string file = folder.write("public1.der", publicDER);
    EXPECT_EQ(runCommand("openssl rsa -RSAPublicKey_in -inform DER -in " + file + " -noout 2>/dev/null").exitCode, 0);

    // A block of another key is a decryption failure, never random bytes.
    const RsaKey other = RsaKey::generate(1024).value();
    const Data sealed = other.publicKey().encrypt("for the other key").value();
    EXPECT_TRUE(isCryptoError(privateBack->decrypt(Data(sealed.begin(), sealed.end())).error(),
                              CryptoErrorCode::InvalidInput));  // 128 bytes for a 256-byte key
    const RsaKey otherOfSameSize = RsaKey::generate(2048).value();
    const Data sealedSameSize = otherOfSameSize.publicKey().encrypt("same size").value();
    EXPECT_TRUE(isCryptoError(privateKey.decrypt(sealedSameSize).error(), CryptoErrorCode::DecryptionFailed));
}
}  // namespace
}  // namespace plat

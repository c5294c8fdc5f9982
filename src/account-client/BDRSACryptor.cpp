#include "account-client/BDRSACryptor.h"

#include <string.h>

#include "plat/Base64.h"
#include "plat/Bundle.h"
#include "plat/Der.h"
#include "plat/Format.h"
#include "plat/StringUtils.h"

namespace {

constexpr const char* kKeyTypeRSA = "RSA";
constexpr const char* kAccessibleWhenUnlocked = "WhenUnlocked";

// The AlgorithmIdentifier of rsaEncryption with NULL parameters.
constexpr std::uint8_t kRSAAlgorithmIdentifier[15] = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86,
                                                      0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};

plat::Data decodeBase64(std::string_view text) {
    auto decoded = plat::base64Decode(text, {.mode = plat::Base64DecodeMode::AlphabetOnly});
    return decoded ? std::move(*decoded) : plat::Data();
}

std::string removingAll(std::string text, std::string_view part) {
    if (part.empty()) return text;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

}  // namespace

std::recursive_mutex& bd_rsaOperationMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::shared_ptr<BDRSACryptorKeyPair> BDRSACryptorKeyPair::initWithPublicKey(std::string publicKey,
                                                                            std::string privateKey) {
    return std::make_shared<BDRSACryptorKeyPair>(std::move(publicKey), std::move(privateKey));
}

std::string BDRSACryptor::publicKeyIdentifierWithTag(const std::optional<std::string>& tag) const {
    std::string identifier = plat::format("%@.publicKey", plat::Bundle::mainBundle()->bundleIdentifier());
    if (tag) identifier += plat::format(".%@", *tag);
    return identifier;
}

std::string BDRSACryptor::privateKeyIdentifierWithTag(const std::optional<std::string>& tag) const {
    std::string identifier = plat::format("%@.privateKey", plat::Bundle::mainBundle()->bundleIdentifier());
    if (tag) identifier += plat::format(".%@", *tag);
    return identifier;
}

plat::KeychainKeyQuery BDRSACryptor::keyQueryDictionary(const std::string& identifier) const {
    return plat::KeychainKeyQuery{kKeyTypeRSA, plat::Data(identifier.begin(), identifier.end()),
                                  kAccessibleWhenUnlocked};
}

std::size_t BDRSACryptor::encode(std::uint8_t* buffer, std::size_t length) const {
    return plat::derEncodeLength(length, buffer);
}

bool BDRSACryptor::isPrivateKey(const std::string& key) const {
    return key.find(PEMPrivateHeader()) != std::string::npos && key.find(PEMPrivateFooter()) != std::string::npos;
}

bool BDRSACryptor::isX509PublicKey(const std::string& key) const {
    return key.find(X509PublicHeader()) != std::string::npos && key.find(X509PublicFooter()) != std::string::npos;
}

bool BDRSACryptor::isPKCS1PublicKey(const std::string& key) const {
    return key.find(PKCS1PublicHeader()) != std::string::npos && key.find(PKCS1PublicFooter()) != std::string::npos;
}

std::string BDRSACryptor::strippedKey(const std::string& key, const std::string& header,
                                      const std::string& footer) const {
    return removingAll(removingAll(removingAll(removingAll(key, header), footer), "\n"), " ");
}

std::optional<plat::Data> BDRSACryptor::strippedPublicKey(const std::string& key, BDError* error) {
    const bool x509 = isX509PublicKey(key);
    if (!x509 && !isPKCS1PublicKey(key)) {
        record(error, kBDCryptoErrorRSAKeyFormat);
        return std::nullopt;
    }
    const plat::Data b = x509 ? decodeBase64(strippedKey(key, X509PublicHeader(), X509PublicFooter()))
                              : decodeBase64(strippedKey(key, PKCS1PublicHeader(), PKCS1PublicFooter()));
    if (b.empty()) {
        record(error, kBDCryptoErrorRSAKeyFormat);
        return std::nullopt;
    }
    if (!x509) return b;

    // SubjectPublicKeyInfo: SEQUENCE { AlgorithmIdentifier, BIT STRING { 0, RSAPublicKey } },
    // unwrapped by position with every position checked before it is read.
    const std::size_t length = b.size();
    auto bad = [&] {
        record(error, kBDCryptoErrorRSAKeyFormat);
        return std::nullopt;
    };
    if (length < 2 || b[0] != 0x30) return bad();
    const std::size_t i = b[1] <= 0x80 ? 2 : 2 + (b[1] - 0x80);
    if (!(i < length && b[i] == 0x30 && i + 15 + 2 < length && b[i + 15] == 0x03)) return bad();
    const std::uint8_t c = b[i + 16];
    const std::size_t j = c <= 0x80 ? i + 17 : i + 17 + (c - 0x80);
    if (!(j < length && b[j] == 0 && j + 1 < length)) return bad();
    return plat::Data(b.begin() + static_cast<std::ptrdiff_t>(j + 1), b.end());
}

void BDRSACryptor::addKey(const std::string& identifier, plat::KeychainKeyClass keyClass, const plat::Data& bytes,
                          BDError* error) {
    auto added = plat::Keychain::shared()->addKey(keyQueryDictionary(identifier), keyClass, bytes);
    if (!added && added.error().code() != plat::Keychain::kDuplicateItem) record(error, kBDCryptoErrorRSAAddKey);
}

void BDRSACryptor::setPublicKey(const std::string& key, const std::string& identifier, BDError* error) {
    removeKey(identifier, nullptr);
    auto stripped = strippedPublicKey(key, error);
    if (!stripped || BDError::errorContainsErrors(error)) return;
    addKey(identifier, plat::KeychainKeyClass::Public, *stripped, error);
}

void BDRSACryptor::setPrivateKey(const std::string& key, const std::string& identifier, BDError* error) {
    removeKey(identifier, nullptr);
    if (!isPrivateKey(key)) {
        record(error, kBDCryptoErrorRSAKeyFormat);
        return;
    }
    const std::string body = strippedKey(key, PEMPrivateHeader(), PEMPrivateFooter());
    const plat::Data bytes = body.empty() ? plat::Data() : decodeBase64(body);
    if (bytes.empty()) {
        record(error, kBDCryptoErrorRSAKeyFormat);
        return;
    }
    addKey(identifier, plat::KeychainKeyClass::Private, bytes, error);
}

std::optional<plat::Data> BDRSACryptor::keyDataWithTag(const std::string& identifier, BDError* error) {
    auto item = plat::Keychain::shared()->copyKey(keyQueryDictionary(identifier));
    if (!item || item->keyData.empty()) {
        record(error, kBDCryptoErrorRSACopyKey);
        return std::nullopt;
    }
    return std::move(item->keyData);
}

std::optional<plat::RsaKey> BDRSACryptor::keyRefWithTag(const std::string& identifier, BDError* error) {
    auto item = plat::Keychain::shared()->copyKey(keyQueryDictionary(identifier));
    if (!item) {
        record(error, kBDCryptoErrorRSACopyKey);
        return std::nullopt;
    }
    auto key = plat::RsaKey::fromDER(item->keyData);
    if (!key || key->isPrivate() != (item->keyClass == plat::KeychainKeyClass::Private)) {
        record(error, kBDCryptoErrorRSACopyKey);
        return std::nullopt;
    }
    return *key;
}

void BDRSACryptor::removeKey(const std::string& identifier, BDError* error) {
    auto removed = plat::Keychain::shared()->deleteKeys(keyQueryDictionary(identifier));
    if (!removed && removed.error().code() != plat::Keychain::kItemNotFound) record(error, kBDCryptoErrorRSARemoveKey);
}

std::optional<std::string> BDRSACryptor::encrypt(const std::optional<std::string>& text,
                                                 const std::optional<std::string>& key, BDError* error) {
    if (!text) {
        record(error, kBDCryptoErrorEncrypt);
        return std::nullopt;
    }
    std::lock_guard lock(bd_rsaOperationMutex());
    const std::string identifier = publicKeyIdentifier();
    setPublicKey(key.value_or(""), identifier, error);
    auto keyRef = keyRefWithTag(identifier, error);
    if (recorded(error, kBDCryptoErrorRSACopyKey) || !keyRef) return std::nullopt;
    plat::Data plain(text->begin(), text->end());
    plain.push_back(0);
    if (plain.size() > keyRef->modulusLength()) {
        record(error, kBDCryptoErrorRSATextLength);
        return std::nullopt;
    }
    auto cipher = keyRef->encrypt(plain);
    if (!cipher) {
        record(error, kBDCryptoErrorEncrypt);
        return std::nullopt;
    }
    return plat::base64Encode(*cipher);
}

std::optional<std::string> BDRSACryptor::decrypt(const std::optional<std::string>& text,
                                                 const std::optional<std::string>& key, BDError* error) {
    if (!text) {
        record(error, kBDCryptoErrorDecrypt);
        return std::nullopt;
    }
    std::lock_guard lock(bd_rsaOperationMutex());
    const std::string identifier = privateKeyIdentifier();
    setPrivateKey(key.value_or(""), identifier, error);
    auto keyRef = keyRefWithTag(identifier, error);
    if (recorded(error, kBDCryptoErrorRSACopyKey) || !keyRef) return std::nullopt;
    const plat::Data cipher = decodeBase64(*text);
    if (cipher.size() != keyRef->modulusLength()) {
        record(error, kBDCryptoErrorRSATextLength);
        return std::nullopt;
    }
    auto plain = keyRef->decrypt(cipher);
    if (!plain) {
        record(error, kBDCryptoErrorDecrypt);
        return std::nullopt;
    }
    std::string result(plain->begin(), plain->end());
    if (!plat::isValidUtf8(result)) return std::nullopt;
    return result;
}

std::string BDRSACryptor::PEMText(const plat::Data& der, const std::string& header, const std::string& footer) const {
    std::string body = plat::base64Encode(der, {.lineLength = PEMWrapWidth(), .lineEnding = plat::LineEnding::CRLF});
    const std::size_t unwrapped = (der.size() + 2) / 3 * 4;
    if (unwrapped > 0 && unwrapped % PEMWrapWidth() == 0) body += "\r\n";
    return plat::format("%@\n%@\n%@", header, body, footer);
}

std::optional<std::string> BDRSACryptor::PEMFormattedPrivateKey(const std::string& identifier, BDError* error) {
    auto bytes = keyDataWithTag(identifier, error);
    if (recorded(error, kBDCryptoErrorRSACopyKey) || !bytes) return std::nullopt;
    return PEMText(*bytes, PEMPrivateHeader(), PEMPrivateFooter());
}

std::optional<std::string> BDRSACryptor::X509FormattedPublicKey(const std::string& identifier, BDError* error) {
    auto bytes = keyDataWithTag(identifier, error);
    if (recorded(error, kBDCryptoErrorRSACopyKey) || !bytes) return std::nullopt;
    const plat::Data bitStringLength = plat::derLength(bytes->size() + 1);
    const std::size_t contentLength = sizeof kRSAAlgorithmIdentifier + 1 + bitStringLength.size() + 1 + bytes->size();
    plat::Data der{0x30};
    const plat::Data sequenceLength = plat::derLength(contentLength);
    der.insert(der.end(), sequenceLength.begin(), sequenceLength.end());
    der.insert(der.end(), std::begin(kRSAAlgorithmIdentifier), std::end(kRSAAlgorithmIdentifier));
    der.push_back(0x03);
    der.insert(der.end(), bitStringLength.begin(), bitStringLength.end());
    der.push_back(0x00);
    der.insert(der.end(), bytes->begin(), bytes->end());
    return PEMText(der, X509PublicHeader(), X509PublicFooter());
}

std::shared_ptr<BDRSACryptorKeyPair> BDRSACryptor::generateKeyPairWithKeyIdentifier(
    const std::optional<std::string>& tag, BDError* error) {
    std::lock_guard lock(bd_rsaOperationMutex());
    const std::string publicIdentifier = publicKeyIdentifierWithTag(tag);
    const std::string privateIdentifier = privateKeyIdentifierWithTag(tag);
    removeKey(publicIdentifier, error);
    removeKey(privateIdentifier, error);

    auto generated = plat::RsaKey::generate(1024);
    auto privateDER = generated ? generated->privateKeyDER(plat::RsaPrivateKeyFormat::PKCS1)
                                : plat::Result<plat::Data>(generated.error());
    if (!generated || !privateDER) {
        record(error, kBDCryptoErrorRSAGenerateKey);
        return nullptr;
    }
    auto keychain = plat::Keychain::shared();
    auto storedPrivate =
        keychain->addKey(keyQueryDictionary(privateIdentifier), plat::KeychainKeyClass::Private, *privateDER);
    auto storedPublic = keychain->addKey(keyQueryDictionary(publicIdentifier), plat::KeychainKeyClass::Public,
                                         generated->publicKeyDER(plat::RsaPublicKeyFormat::PKCS1));
    ::explicit_bzero(privateDER->data(), privateDER->size());
    if (!storedPrivate || !storedPublic) {
        record(error, kBDCryptoErrorRSAGenerateKey);
        return nullptr;
    }
    auto publicKey = X509FormattedPublicKey(publicIdentifier, error);
    auto privateKey = PEMFormattedPrivateKey(privateIdentifier, error);
    if (!publicKey || !privateKey) return nullptr;
    return BDRSACryptorKeyPair::initWithPublicKey(std::move(*publicKey), std::move(*privateKey));
}

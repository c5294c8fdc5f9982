#pragma once
// RSA of the crypto kit: one PKCS#1 v1.5 block per operation, keys as PEM text.
//
// Every operation stores its key in the keychain as a key item (class key, type
// RSA, application tag the key identifier's UTF-8 bytes, accessible when
// unlocked) and reads it back before use; all encryptions of the process share
// the item "<bundle id>.publicKey", all decryptions "<bundle id>.privateKey".
// Because of that, RSA operations of this kit (and of every other kit on these
// items) run one at a time under bd_rsaOperationMutex(), so callers on several
// threads never see each other's key.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "account-client/BDCryptor.h"
#include "plat/Data.h"
#include "plat/Keychain.h"
#include "plat/RsaKey.h"

/// The lock held across every RSA operation of the process.
std::recursive_mutex& bd_rsaOperationMutex();

/// An X.509 public key and a PKCS#1 private key, both PEM text.
class BDRSACryptorKeyPair : public plat::Object {
public:
    static std::shared_ptr<BDRSACryptorKeyPair> initWithPublicKey(std::string publicKey, std::string privateKey);
    BDRSACryptorKeyPair(std::string publicKey, std::string privateKey)
        : publicKey_(std::move(publicKey)), privateKey_(std::move(privateKey)) {}
    std::string className() const override { return "BDRSACryptorKeyPair"; }

    const std::string& publicKey() const { return publicKey_; }
    void setPublicKey(std::string key) { publicKey_ = std::move(key); }
    const std::string& privateKey() const { return privateKey_; }
    void setPrivateKey(std::string key) { privateKey_ = std::move(key); }

private:
    std::string publicKey_;
    std::string privateKey_;
};

class BDRSACryptor : public BDCryptor {
public:
    using BDCryptor::BDCryptor;
    std::string className() const override { return "BDRSACryptor"; }

    /// Base64 of one block: the text's UTF-8 bytes and one NUL, with a public key
    /// (X.509 "PUBLIC KEY" or PKCS#1 "RSA PUBLIC KEY" PEM).
    std::optional<std::string> encrypt(const std::optional<std::string>& text, const std::optional<std::string>& key,
                                       BDError* error) override;
    /// The text of one Base64 block with a PKCS#1 "RSA PRIVATE KEY" PEM (a NUL the
    /// encryption added stays the last character).
    std::optional<std::string> decrypt(const std::optional<std::string>& text, const std::optional<std::string>& key,
                                       BDError* error) override;
    /// A new 1024-bit pair stored under the identifiers of `tag`.
    std::shared_ptr<BDRSACryptorKeyPair> generateKeyPairWithKeyIdentifier(const std::optional<std::string>& tag,
                                                                          BDError* error);
    std::optional<std::string> PEMFormattedPrivateKey(const std::string& identifier, BDError* error);
    std::optional<std::string> X509FormattedPublicKey(const std::string& identifier, BDError* error);
    /// Writes the DER length octets of `length` into `buffer` (room for 9) and
    /// answers how many it wrote.
    std::size_t encode(std::uint8_t* buffer, std::size_t length) const;
    void setPrivateKey(const std::string& key, const std::string& identifier, BDError* error);
    void setPublicKey(const std::string& key, const std::string& identifier, BDError* error);
    /// The PKCS#1 RSAPublicKey bytes of a public key PEM.
    std::optional<plat::Data> strippedPublicKey(const std::string& key, BDError* error);
    /// The text without the header and footer lines, line feeds and spaces.
    std::string strippedKey(const std::string& key, const std::string& header, const std::string& footer) const;
    bool isPrivateKey(const std::string& key) const;
    bool isX509PublicKey(const std::string& key) const;
    bool isPKCS1PublicKey(const std::string& key) const;
    std::optional<plat::Data> keyDataWithTag(const std::string& identifier, BDError* error);
    /// The stored key as a usable key, or nothing.
    std::optional<plat::RsaKey> keyRefWithTag(const std::string& identifier, BDError* error);
    void removeKey(const std::string& identifier, BDError* error);
    plat::KeychainKeyQuery keyQueryDictionary(const std::string& identifier) const;

    std::size_t PEMWrapWidth() const { return 64; }
    std::string X509PublicHeader() const { return "-----BEGIN PUBLIC KEY-----"; }
    std::string X509PublicFooter() const { return "-----END PUBLIC KEY-----"; }
    std::string PKCS1PublicHeader() const { return "-----BEGIN RSA PUBLIC KEY-----"; }
    std::string PKCS1PublicFooter() const { return "-----END RSA PUBLIC KEY-----"; }
    std::string PEMPrivateHeader() const { return "-----BEGIN RSA PRIVATE KEY-----"; }
    std::string PEMPrivateFooter() const { return "-----END RSA PRIVATE KEY-----"; }
    std::string publicKeyIdentifier() const { return publicKeyIdentifierWithTag(std::nullopt); }
    std::string privateKeyIdentifier() const { return privateKeyIdentifierWithTag(std::nullopt); }
    std::string publicKeyIdentifierWithTag(const std::optional<std::string>& tag) const;
    std::string privateKeyIdentifierWithTag(const std::optional<std::string>& tag) const;

    /// The PEM text of `der` between `header` and `footer` lines.
    std::string PEMText(const plat::Data& der, const std::string& header, const std::string& footer) const;

private:
    void addKey(const std::string& identifier, plat::KeychainKeyClass keyClass, const plat::Data& bytes,
                BDError* error);
};

#pragma once
// AES of the crypto kit. BDAESCBC256Cryptor is AES-256-CBC with PKCS#7 padding,
// a zero IV and a key made from a text padded with spaces to 32 characters: the
// kit's contract with its peers, never a means of protecting local data.

#include <cstdint>
#include <optional>
#include <string>

#include "account-client/BDCryptor.h"
#include "plat/Data.h"
#include "plat/Value.h"

class BDAESCryptor : public BDCryptor {
public:
    using BDCryptor::BDCryptor;
    std::string className() const override { return "BDAESCryptor"; }

    /// 65535: the most UTF-16 units a plain text may have.
    std::size_t maximumBlockSize() const { return 0xFFFF; }
    virtual std::size_t keySize() const { return 0; }
    /// Yes when the JSON text of the dictionary or array is shorter than maximumBlockSize().
    bool serializedObjectSatisfiesLengthConstraint(const plat::Value& object, BDError* error);
    /// Yes when the text has fewer than maximumBlockSize() UTF-16 units.
    bool stringSatisfiesLengthConstraint(const std::string& text, BDError* error);
    /// 32 bytes of PBKDF2-HMAC-SHA256 over the key text's UTF-8 bytes and the salt,
    /// 10000 rounds; nothing (and "BDCryptoErrorKeyDerivation" in `error`) when the
    /// derivation fails.
    std::optional<plat::Data> PBKDF2WithKey(const std::string& key, const plat::Data& salt, BDError* error = nullptr);
};

class BDAESCBC256Cryptor : public BDAESCryptor {
public:
    enum Operation : int { kEncrypt = 0, kDecrypt = 1 };

    using BDAESCryptor::BDAESCryptor;
    std::string className() const override { return "BDAESCBC256Cryptor"; }

    /// Base64 of the cipher of the text's UTF-8 bytes. A missing key text counts as
    /// the empty one.
    std::optional<std::string> encrypt(const std::optional<std::string>& text, const std::optional<std::string>& key,
                                       BDError* error) override;
    std::optional<std::string> decrypt(const std::optional<std::string>& text, const std::optional<std::string>& key,
                                       BDError* error) override;
    std::optional<plat::Data> performOperation(int operation, const plat::Data& data, const std::string& key,
                                               BDError* error);
    /// The key text padded with spaces to keySize() characters, then cut to keySize().
    std::string paddedKey(const std::string& key) const;
    std::size_t keySize() const override { return 32; }
};

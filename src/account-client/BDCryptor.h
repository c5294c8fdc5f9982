#pragma once
// The account client's crypto kit: RSA with PEM keys held in the keychain while
// in use, AES-256-CBC keyed by a text, PBKDF2 and SHA-512. Operations that take
// a BDError list report a failure by answering nothing and adding one entry of
// the error types below under the cryptor error class (a null list records
// nothing). Cipher texts travel as Base64, digests as hexadecimal, keys as PEM.

#include <optional>
#include <string>
#include <string_view>

#include "account-client/BDError.h"
#include "plat/Object.h"

inline constexpr const char* kBDCryptoErrorEncrypt = "BDCryptoErrorEncrypt";
inline constexpr const char* kBDCryptoErrorDecrypt = "BDCryptoErrorDecrypt";
inline constexpr const char* kBDCryptoErrorRSATextLength = "BDCryptoErrorRSATextLength";
inline constexpr const char* kBDCryptoErrorRSACopyKey = "BDCryptoErrorRSACopyKey";
inline constexpr const char* kBDCryptoErrorRSAKeyFormat = "BDCryptoErrorRSAKeyFormat";
inline constexpr const char* kBDCryptoErrorRSAAddKey = "BDCryptoErrorRSAAddKey";
inline constexpr const char* kBDCryptoErrorRSARemoveKey = "BDCryptoErrorRSARemoveKey";
inline constexpr const char* kBDCryptoErrorRSAGenerateKey = "BDCryptoErrorRSAGenerateKey";
inline constexpr const char* kBDCryptoErrorAESPlainTextSize = "BDCryptoErrorAESPlainTextSize";
inline constexpr const char* kBDCryptoErrorAESCreation = "BDCryptoErrorAESCreation";
inline constexpr const char* kBDCryptoErrorAESUpdate = "BDCryptoErrorAESUpdate";
inline constexpr const char* kBDCryptoErrorAESFinal = "BDCryptoErrorAESFinal";
/// A PBKDF2 derivation that failed (the kit answers nothing then).
inline constexpr const char* kBDCryptoErrorKeyDerivation = "BDCryptoErrorKeyDerivation";

/// The abstract cryptor: encrypt and decrypt answer nothing and record nothing.
class BDCryptor : public plat::Object {
public:
    explicit BDCryptor(BDErrorClasses classes = BDErrorClasses::standard()) : classes_(std::move(classes)) {}
    std::string className() const override { return "BDCryptor"; }

    virtual std::optional<std::string> encrypt(const std::optional<std::string>& text,
                                               const std::optional<std::string>& key, BDError* error);
    virtual std::optional<std::string> decrypt(const std::optional<std::string>& text,
                                               const std::optional<std::string>& key, BDError* error);

protected:
    void record(BDError* error, std::string_view type) const { bd_recordError(error, type, classes_.cryptorError); }
    bool recorded(const BDError* error, std::string_view type) const {
        return BDError::error(error, type, classes_.cryptorError);
    }

    BDErrorClasses classes_;
};

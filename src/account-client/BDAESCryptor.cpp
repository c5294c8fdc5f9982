#include "account-client/BDAESCryptor.h"

#include "account-client/NSObject+BDJSONSerialization.h"
#include "plat/Aes.h"
#include "plat/Base64.h"
#include "plat/CryptoError.h"
#include "plat/Pbkdf2.h"
#include "plat/StringUtils.h"

bool BDAESCryptor::serializedObjectSatisfiesLengthConstraint(const plat::Value& object, BDError* error) {
    const plat::Value text = stringValue(object, error, classes_);
    return stringSatisfiesLengthConstraint(text.asString(), error);
}

bool BDAESCryptor::stringSatisfiesLengthConstraint(const std::string& text, BDError*) {
    return plat::utf16Length(text) < maximumBlockSize();
}

std::optional<plat::Data> BDAESCryptor::PBKDF2WithKey(const std::string& key, const plat::Data& salt, BDError* error) {
    auto derived = plat::pbkdf2(plat::DigestAlgorithm::SHA256, key, salt, 10000, 32);
    if (!derived) {
        record(error, kBDCryptoErrorKeyDerivation);
        return std::nullopt;
    }
    return std::move(*derived);
}

std::string BDAESCBC256Cryptor::paddedKey(const std::string& key) const {
    std::u16string units = plat::utf16FromUtf8(key);
    if (units.size() < keySize()) units.append(keySize() - units.size(), u' ');
    units.resize(keySize());
    return plat::utf8FromUtf16(units);
}

std::optional<plat::Data> BDAESCBC256Cryptor::performOperation(int operation, const plat::Data& data,
                                                               const std::string& key, BDError* error) {
    const std::string padded = paddedKey(key);
    const plat::Data keyBytes(padded.begin(), padded.begin() + static_cast<std::ptrdiff_t>(keySize()));
    const plat::Data iv(plat::Aes::kBlockSize, 0);
    auto result =
        operation == kEncrypt ? plat::Aes::encryptCBC(keyBytes, iv, data) : plat::Aes::decryptCBC(keyBytes, iv, data);
    if (result) return std::move(*result);
    const plat::Error& failure = result.error();
    if (plat::isCryptoError(failure, plat::CryptoErrorCode::InvalidKey) ||
        plat::isCryptoError(failure, plat::CryptoErrorCode::InvalidIV)) {
        record(error, kBDCryptoErrorAESCreation);
    } else if (plat::isCryptoError(failure, plat::CryptoErrorCode::DecryptionFailed) ||
               plat::isCryptoError(failure, plat::CryptoErrorCode::InvalidInput)) {
        record(error, kBDCryptoErrorAESFinal);  // wrong padding or a partial block shows at the final step
    } else {
        record(error, kBDCryptoErrorAESUpdate);
    }
    return std::nullopt;
}

std::optional<std::string> BDAESCBC256Cryptor::encrypt(const std::optional<std::string>& text,
                                                       const std::optional<std::string>& key, BDError* error) {
    if (!text) {
        record(error, kBDCryptoErrorEncrypt);
        return std::nullopt;
    }
    if (plat::utf16Length(*text) > maximumBlockSize()) {
        record(error, kBDCryptoErrorAESPlainTextSize);
        return std::nullopt;
    }
    auto cipher = performOperation(kEncrypt, plat::Data(text->begin(), text->end()), key.value_or(""), error);
    if (!cipher) return std::nullopt;
    return plat::base64Encode(*cipher);
}

std::optional<std::string> BDAESCBC256Cryptor::decrypt(const std::optional<std::string>& text,
                                                       const std::optional<std::string>& key, BDError* error) {
    if (!text) {
        record(error, kBDCryptoErrorDecrypt);
        return std::nullopt;
    }
    auto bytes = plat::base64Decode(*text, {.mode = plat::Base64DecodeMode::AlphabetOnly});
    auto plain = performOperation(kDecrypt, bytes ? *bytes : plat::Data(), key.value_or(""), error);
    if (!plain) return std::nullopt;
    std::string result(plain->begin(), plain->end());
    if (!plat::isValidUtf8(result)) return std::nullopt;
    return result;
}

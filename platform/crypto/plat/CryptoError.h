#pragma once

#include <string_view>

#include "plat/Error.h"

namespace plat {

/// Domain of the errors the crypto functions answer.
inline constexpr const char* kCryptoErrorDomain = "plat.crypto";

/// Codes of kCryptoErrorDomain.
enum class CryptoErrorCode : int {
    InvalidKey = 1,            ///< wrong key length, unreadable or unsuitable key
    InvalidIV = 2,             ///< wrong initialisation vector length
    InvalidInput = 3,          ///< input of a length or size the operation cannot take
    InvalidParameter = 4,      ///< an argument out of range (tag length, iterations, ...)
    AuthenticationFailed = 5,  ///< GCM tag mismatch: the data or its context was changed
    DecryptionFailed = 6,      ///< wrong padding after decryption (wrong key or damaged data)
    PrivateKeyRequired = 7,    ///< the operation needs the private key; only the public one is held
    InvalidEncoding = 8,       ///< text that is not valid Base64 or hexadecimal
    LibraryFailure = 9,        ///< OpenSSL failed for a reason of its own
};

/// An error of kCryptoErrorDomain whose localized description is `description`.
Error makeCryptoError(CryptoErrorCode code, std::string_view description);

/// True when `error` is of kCryptoErrorDomain with `code`.
bool isCryptoError(const Error& error, CryptoErrorCode code);

}  // namespace plat

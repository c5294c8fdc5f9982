#include "plat/CryptoError.h"

namespace plat {

Error makeCryptoError(CryptoErrorCode code, std::string_view description) {
    return Error::make(kCryptoErrorDomain, static_cast<std::int64_t>(code), description);
}

bool isCryptoError(const Error& error, CryptoErrorCode code) {
    return error.domain() == kCryptoErrorDomain && error.code() == static_cast<std::int64_t>(code);
}

}  // namespace plat

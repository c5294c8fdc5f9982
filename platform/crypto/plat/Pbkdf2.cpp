#include "plat/Pbkdf2.h"

#include <climits>

#include "plat/OpenSSLSupport.h"

namespace plat {

Result<Data> pbkdf2(DigestAlgorithm algorithm, ByteView password, ByteView salt, std::uint32_t iterations,
                    std::size_t keyLength) {
    if (iterations == 0 || iterations > INT_MAX) {
        return makeCryptoError(CryptoErrorCode::InvalidParameter, "PBKDF2 needs 1 to 2147483647 iterations");
    }
    if (keyLength == 0 || keyLength > INT_MAX) {
        return makeCryptoError(CryptoErrorCode::InvalidParameter, "PBKDF2 key length must be positive");
    }
    if (password.size() > INT_MAX || salt.size() > INT_MAX) {
        return makeCryptoError(CryptoErrorCode::InvalidInput, "PBKDF2 password or salt is too long");
    }
    static const unsigned char nothing = 0;
    Data key(keyLength);
    if (PKCS5_PBKDF2_HMAC(
            password.empty() ? reinterpret_cast<const char*>(&nothing) : reinterpret_cast<const char*>(password.data()),
            static_cast<int>(password.size()), salt.empty() ? &nothing : salt.data(), static_cast<int>(salt.size()),
            static_cast<int>(iterations), openssl::messageDigest(algorithm), static_cast<int>(keyLength),
            key.data()) != 1) {
        return openssl::failure(CryptoErrorCode::LibraryFailure, "PBKDF2 failed");
    }
    return key;
}

}  // namespace plat

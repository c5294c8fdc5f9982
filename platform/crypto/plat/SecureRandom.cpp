#include "plat/SecureRandom.h"

#include <algorithm>
#include <climits>

#include <openssl/rand.h>

#include "plat/OpenSSLSupport.h"

namespace plat {

Status secureRandomFill(std::span<std::uint8_t> bytes) {
    constexpr std::size_t kPiece = 1u << 30;
    for (std::size_t offset = 0; offset < bytes.size(); offset += kPiece) {
        const std::size_t length = std::min(kPiece, bytes.size() - offset);
        if (RAND_bytes(bytes.data() + offset, static_cast<int>(length)) != 1) {
            return openssl::failure(CryptoErrorCode::LibraryFailure, "The secure random generator failed");
        }
    }
    return Status::success();
}

Result<Data> secureRandomBytes(std::size_t count) {
    Data bytes(count);
    if (auto filled = secureRandomFill(bytes); !filled) return filled.error();
    return bytes;
}

}  // namespace plat

#pragma once

#include <cstddef>
#include <cstdint>

#include "plat/ByteView.h"
#include "plat/Data.h"
#include "plat/Digest.h"
#include "plat/Error.h"

namespace plat {

/// PBKDF2 (RFC 8018) with HMAC over `algorithm` (SHA1 and SHA256 are the usual ones)
/// as the pseudo-random function: `keyLength` bytes derived from `password` and
/// `salt` with `iterations` rounds. Zero iterations or a zero key length are
/// InvalidParameter errors. Thread safe.
Result<Data> pbkdf2(DigestAlgorithm algorithm, ByteView password, ByteView salt, std::uint32_t iterations,
                    std::size_t keyLength);

}  // namespace plat

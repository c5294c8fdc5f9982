#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "plat/Data.h"
#include "plat/Error.h"

namespace plat {

/// `count` bytes from OpenSSL's cryptographically secure generator (for keys, IVs,
/// salts and nonces; never seeded for tests). LibraryFailure when the generator has
/// no entropy. Thread safe.
Result<Data> secureRandomBytes(std::size_t count);

/// Fills `bytes` from the same generator.
Status secureRandomFill(std::span<std::uint8_t> bytes);

}  // namespace plat

#pragma once

#include <cstddef>
#include <cstdint>

#include "plat/Data.h"

namespace plat {

/// Writes the DER length octets of `length` into `out` (room for 9 octets) and
/// answers how many were written: one octet below 128, else 0x80 plus the count
/// of length octets followed by the length big-endian in the fewest octets.
std::size_t derEncodeLength(std::size_t length, std::uint8_t* out);

/// The DER length octets of `length`.
Data derLength(std::size_t length);

}  // namespace plat

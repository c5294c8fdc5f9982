#pragma once

#include <cstdint>
#include <string>

#include "plat/Data.h"

// Digests of bytes as lowercase hexadecimal text.

// Two lowercase hexadecimal digits per byte of the first `length` bytes; the
// empty text for a length of 0 or less.
std::string mup_stringFromDigest(const std::uint8_t* digest, std::int32_t length);

std::string mup_md2String(const plat::Data& data);     // RFC 1319, 32 digits
std::string mup_md4String(const plat::Data& data);     // RFC 1320, 32 digits
std::string mup_md5String(const plat::Data& data);     // RFC 1321, 32 digits
std::string mup_sha1String(const plat::Data& data);    // 40 digits
std::string mup_sha224String(const plat::Data& data);  // 56 digits
std::string mup_sha256String(const plat::Data& data);  // 64 digits
std::string mup_sha384String(const plat::Data& data);  // 96 digits
std::string mup_sha512String(const plat::Data& data);  // 128 digits

// The bytes themselves, two lowercase digits each; empty for empty data.
std::string mup_hexadedimalString(const plat::Data& data);

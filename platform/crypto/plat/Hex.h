#pragma once

#include <string>
#include <string_view>

#include "plat/ByteView.h"
#include "plat/Data.h"
#include "plat/Error.h"

namespace plat {

enum class HexCase { Lower, Upper };

/// Two hexadecimal digits per byte, in order; empty text for no bytes.
std::string hexEncode(ByteView bytes, HexCase letterCase = HexCase::Lower);

/// The bytes of hexadecimal text (digits of either case, nothing else, an even count).
/// Anything else is a kCryptoErrorDomain InvalidEncoding error.
Result<Data> hexDecode(std::string_view text);

}  // namespace plat

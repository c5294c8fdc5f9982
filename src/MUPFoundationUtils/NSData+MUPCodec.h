#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "plat/Data.h"

// Base64 of bytes.

// The bytes of Base64 text, skipping every character outside A-Z, a-z, 0-9,
// "+", "/" and "=". Nothing for the empty text, text that does not decode, or
// an empty result.
std::optional<plat::Data> mup_dataWithBase64EncodedString(std::string_view text);

// mup_base64EncodedStringWithWrapWidth(data, 0).
std::optional<std::string> mup_base64EncodedString(const plat::Data& data);

// Base64 text of the bytes; nothing for empty data. Width 64 or 76: lines of
// that many characters. Any other width below the encoded length: pieces of
// the width rounded down to a multiple of 4 (at least 4). Lines are joined by
// CR LF, with none after the last. Width 0: one line.
std::optional<std::string> mup_base64EncodedStringWithWrapWidth(const plat::Data& data, std::size_t wrapWidth);

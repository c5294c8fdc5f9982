#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "plat/Data.h"

// Base64 of texts (their UTF-8 bytes).

// The text of decoded Base64 (see mup_dataWithBase64EncodedString); nothing
// when decoding fails or the bytes are not UTF-8.
std::optional<std::string> mup_stringWithBase64EncodedString(std::string_view base64);

// The text's UTF-8 bytes as Base64 (invalid UTF-8 sequences become U+FFFD first).
std::optional<std::string> mup_base64EncodedString(std::string_view text);
std::optional<std::string> mup_base64EncodedStringWithWrapWidth(std::string_view text, std::size_t wrapWidth);

// mup_stringWithBase64EncodedString of the receiver.
std::optional<std::string> mup_base64DecodedString(std::string_view base64);
// mup_dataWithBase64EncodedString of the receiver.
std::optional<plat::Data> mup_base64DecodedData(std::string_view base64);

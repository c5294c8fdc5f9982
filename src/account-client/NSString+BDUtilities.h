#pragma once
// String utilities of the account client.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Yes for no text and for the empty text.
bool isEmpty(const std::optional<std::string_view>& text);
/// `length` characters drawn independently from "a".."z", "A".."Z", "0".."9" (a
/// uniform 32-bit number from the platform's secure random source, modulo 62);
/// the empty text for a length of zero or less.
std::string randomStringWithLength(std::int64_t length);
/// Yes when `substring` is given, not empty and occurs in `text` (literal,
/// case-sensitive).
bool containsSubstring(std::string_view text, const std::optional<std::string_view>& substring);

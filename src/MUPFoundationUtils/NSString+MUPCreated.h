#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/StringUtils.h"  // plat::Range

// Making and cleaning texts.

// The text without leading and trailing white space and line breaks.
std::string mup_trimString(std::string_view text);

// "[<3> <4>]:<5>" of the elements at positions 3, 4 and 5 of a list of more
// than 5 elements (a split call-stack line); otherwise the empty text.
std::string mup_stringByCallstackSymbols(const std::vector<std::string>& symbols);

// The text of the UTF-8 bytes; the empty text for none.
std::string mup_stringWithNullableCString(const char* cString);

// A random code of 16 characters (mup_randomCodeWithLenghtInterval of {16, 48}).
std::optional<std::string> mup_blowFishString();

// A code of exactly `interval.location` characters (the length is not used),
// each drawn uniformly from a-z, A-Z, 0-9 by the platform's random source
// (cryptographic unless a test seeded it). Nothing for a location of 0.
std::optional<std::string> mup_randomCodeWithLenghtInterval(plat::Range interval);

// The 62 characters codes are drawn from, in order.
inline constexpr std::string_view kMUPRandomCodeAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

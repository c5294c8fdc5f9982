#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plat/Value.h"

// Tests and conversions of texts.

// mup_isEmptyShouldTrimBlankCharacter(text, true).
bool mup_isEmpty(std::string_view text);
// True for the empty text; with `trim` also when only white space and line
// breaks remain after trimming.
bool mup_isEmptyShouldTrimBlankCharacter(std::string_view text, bool trim);

// mup_stringIsEmpty(value, true).
bool mup_stringIsEmpty(const plat::Value& value);
// True for nothing, null, and for a text that is empty (after trimming when
// `trim`). A value that is not a text counts as blank.
bool mup_stringIsEmpty(const plat::Value& value, bool trim);

// True when every character is a decimal digit of any script (the empty text too).
bool mup_stringIsInteger(std::string_view text);

// The text read by a decimal number formatter of the current locale, as an
// unsigned 32-bit / 64-bit value (wrapping like a C conversion); 0 when the
// whole text does not read as a number.
std::uint32_t mup_unsignedIntValue(std::string_view text);
std::uint64_t mup_unsignedLongLongValue(std::string_view text);

// The whole text read by a decimal number formatter of the current locale;
// nothing when it does not read as a number.
std::optional<double> mup_decimalNumberFromString(std::string_view text);

// The number of user-perceived characters (grapheme clusters).
std::size_t mup_characterCount(std::string_view text);

// For a text of more than 10 digits: the 5 characters starting 8 before the
// end replaced by "*****"; any other text gives the empty text.
std::string mup_stringByGlossTelephone(std::string_view text);

// Mandarin to Latin letters without tone marks, syllables separated by blanks.
std::string mup_pinyinString(std::string_view text);
// The first letter (tone mark kept) of every syllable of the Latin form.
std::string mup_pinyinFirstLetter(std::string_view text);

// True when inet_aton accepts the text (short and hexadecimal forms too).
bool mup_stringIsIPV4(std::string_view text);
// True for an IPv4 text in 10.0.0.0/8, 172.16.0.0/12 or 192.168.0.0/16.
bool mup_stringIsInternalIPV4(std::string_view text);

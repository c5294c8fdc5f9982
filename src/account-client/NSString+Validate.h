#pragma once
// Text checks of the account client. A missing text (Nil, or a value that is
// not a text) answers no.

#include <string>
#include <string_view>

#include "plat/Value.h"

/// Yes when the text has at least one character.
bool isNotEmpty(std::string_view text);
bool isNotEmpty(const plat::Value& text);
inline bool isNotEmpty(const std::string& text) { return isNotEmpty(std::string_view(text)); }
inline bool isNotEmpty(const char* text) { return text != nullptr && isNotEmpty(std::string_view(text)); }
/// Yes when a character is left after trimming the Unicode white space and line
/// ends from both ends.
bool isNotBlank(std::string_view text);
bool isNotBlank(const plat::Value& text);
inline bool isNotBlank(const std::string& text) { return isNotBlank(std::string_view(text)); }
inline bool isNotBlank(const char* text) { return text != nullptr && isNotBlank(std::string_view(text)); }

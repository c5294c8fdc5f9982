#pragma once

#include <cstdint>
#include <string_view>

// Numbers and flags read from texts of the emoticon files and lists, by the
// platform's text rules.
class MUISmileyText {
public:
    MUISmileyText() = delete;

    // Leading blanks, an optional sign and the digits after them; 0 when
    // there are none (a value too large stops at the digits that fit).
    static std::int64_t integerValue(std::string_view text);
    // True for a text that begins (after blanks) with "Y", "y", "T", "t" or a
    // non-zero number ("YES", "true", "1", "+02").
    static bool boolValue(std::string_view text);
};

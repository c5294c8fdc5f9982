#include "MUISmileySDK/MUISmileyText.h"

#include <cstdint>

namespace {
std::size_t skipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    return i;
}
}  // namespace

std::int64_t MUISmileyText::integerValue(std::string_view text) {
    std::size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t result = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (result > (INT64_MAX - 9) / 10) break;
        result = result * 10 + (text[i] - '0');
    }
    return negative ? -result : result;
}

bool MUISmileyText::boolValue(std::string_view text) {
    std::size_t i = skipBlanks(text);
    if (i >= text.size()) return false;
    const char c = text[i];
    if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
    if (c == '-' || c == '+') ++i;
    while (i < text.size() && text[i] == '0') ++i;
    return i < text.size() && text[i] >= '1' && text[i] <= '9';
}

#include "plat/JSText.h"

#include "plat/StringUtils.h"

namespace plat::js {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUnit(std::string& out, char32_t unit) {
    // Any value up to U+FFFF, surrogates included, in the 1- to 3-byte form.
    if (unit < 0x80) {
        out.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
        out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
}

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string jsTextFromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 4);
    std::size_t offset = 0;
    while (offset < utf8.size()) {
        // decodeUtf8 refuses encoded surrogates, so a surrogate pair can only
        // come out of the branch below.
        char32_t c = decodeUtf8(utf8, offset);
        if (c >= 0x10000) {
            char32_t v = c - 0x10000;
            appendUnit(out, 0xD800 + (v >> 10));
            appendUnit(out, 0xDC00 + (v & 0x3FF));
        } else {
            appendUnit(out, c);
        }
    }
    return out;
}

std::string utf8FromJSText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        char32_t c = decodeUtf8AllowingSurrogates(text, offset);
        if (isHighSurrogate(c)) {
            std::size_t next = offset;
            if (next < text.size()) {
                char32_t low = decodeUtf8AllowingSurrogates(text, next);
                if (isLowSurrogate(low)) {
                    out += utf8FromCodePoint(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                    offset = next;
                    continue;
                }
            }
            c = kReplacement;
        } else if (isLowSurrogate(c)) {
            c = kReplacement;
        }
        out += utf8FromCodePoint(c);
    }
    return out;
}

}  // namespace plat::js

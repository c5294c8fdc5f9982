#include "plat/StringUtils.h"

#include <unicode/uchar.h>
#include <unicode/translit.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>

namespace plat {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::size_t utf16UnitsOf(char32_t c) { return c >= 0x10000 ? 2 : 1; }

// Runs ICU's case mapping `map` over the text.
template <class Map>
std::string mapCase(std::string_view text, Map map) {
    std::u16string source = utf16FromUtf8(text);
    std::u16string result(source.size() + 8, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = map(result.data(), static_cast<int32_t>(result.size()), source.data(),
                             static_cast<int32_t>(source.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            result.assign(static_cast<std::size_t>(length), u'\0');
            continue;
        }
        if (U_FAILURE(status)) return std::string(text);
        result.resize(static_cast<std::size_t>(length));
        return utf8FromUtf16(result);
    }
    return std::string(text);
}

int sign(int value) { return (value > 0) - (value < 0); }

char32_t decodeSequence(std::string_view text, std::size_t& offset, bool allowSurrogates) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    if (lead < 0x80) {
        ++offset;
        return lead;
    }
    std::size_t length;
    char32_t c;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++offset;
        return kReplacement;
    }
    if (offset + length > text.size()) {
        ++offset;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char next = byte(offset + i);
        if ((next & 0xC0) != 0x80) {
            ++offset;
            return kReplacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (!allowSurrogates && c >= 0xD800 && c <= 0xDFFF)) {
        ++offset;
        return kReplacement;
    }
    offset += length;
    return c;
}

}  // namespace

char32_t decodeUtf8(std::string_view text, std::size_t& offset) { return decodeSequence(text, offset, false); }

char32_t decodeUtf8AllowingSurrogates(std::string_view text, std::size_t& offset) {
    return decodeSequence(text, offset, true);
}

std::string utf8FromCodePoint(char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        if (decodeUtf8(text, i) == kReplacement && i - start == 1 && static_cast<unsigned char>(text[start]) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::u16string utf16FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = decodeUtf8(text, i);
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out += utf8FromCodePoint(c);  // lone surrogates become U+FFFD
    }
    return out;
}

std::u32string utf32FromUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) out.push_back(decodeUtf8(text, i));
    return out;
}

std::size_t utf8CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) decodeUtf8(text, i);
    return count;
}

std::size_t utf8OffsetOfCharacter(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) decodeUtf8(text, i);
    return i;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) units += utf16UnitsOf(decodeUtf8(text, i));
    return units;
}

std::size_t utf8OffsetForUtf16Index(std::string_view text, std::size_t index) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        std::size_t width = utf16UnitsOf(decodeUtf8(text, i));
        if (units + width > index) return start;  // index at or inside this character
        units += width;
    }
    return text.size();
}

std::size_t utf16IndexForUtf8Offset(std::string_view text, std::size_t offset) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = decodeUtf8(text, i);
        if (i > offset) return units;  // offset at the start of this character or inside it
        units += utf16UnitsOf(c);
    }
    return units;
}

std::string utf16Substring(std::string_view text, std::size_t location, std::size_t length) {
    std::size_t startUnits = 0;
    std::size_t i = 0;
    std::size_t startOffset = text.size();
    const std::size_t end = length > kNotFound - location ? kNotFound : location + length;
    // The first character whose units reach past `location` starts the text.
    while (i < text.size()) {
        std::size_t before = i;
        std::size_t width = utf16UnitsOf(decodeUtf8(text, i));
        if (startUnits + width > location) {
            startOffset = before;
            i = before;
            break;
        }
        startUnits += width;
    }
    if (startOffset == text.size() || length == 0) return {};
    // Characters that start before `end` belong to the text.
    std::size_t units = startUnits;
    std::size_t endOffset = startOffset;
    while (endOffset < text.size() && units < end) {
        units += utf16UnitsOf(decodeUtf8(text, endOffset));
    }
    return std::string(text.substr(startOffset, endOffset - startOffset));
}

std::string utf16Substring(std::string_view text, Range range) {
    return utf16Substring(text, range.location, range.length);
}

std::string utf16SubstringFrom(std::string_view text, std::size_t index) {
    return std::string(text.substr(utf8OffsetForUtf16Index(text, index)));
}

std::string utf16SubstringTo(std::string_view text, std::size_t index) { return utf16Substring(text, 0, index); }

char16_t utf16CharacterAt(std::string_view text, std::size_t index) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = decodeUtf8(text, i);
        std::size_t width = utf16UnitsOf(c);
        if (index < units + width) {
            if (width == 1) return static_cast<char16_t>(c);
            c -= 0x10000;
            return static_cast<char16_t>(index == units ? 0xD800 + (c >> 10) : 0xDC00 + (c & 0x3FF));
        }
        units += width;
    }
    return 0;
}

Range rangeOfString(std::string_view text, std::string_view target, bool caseInsensitive, bool backwards) {
    const Range notFound{kNotFound, 0};
    if (target.empty() || text.empty()) return notFound;
    std::u32string hay = utf32FromUtf8(text);
    std::u32string needle = utf32FromUtf8(target);
    if (needle.size() > hay.size()) return notFound;
    auto fold = [caseInsensitive](char32_t c) {
        return caseInsensitive ? static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)) : c;
    };
    auto matchesAt = [&](std::size_t start) {
        for (std::size_t k = 0; k < needle.size(); ++k) {
            if (fold(hay[start + k]) != fold(needle[k])) return false;
        }
        return true;
    };
    const std::size_t last = hay.size() - needle.size();
    std::size_t found = kNotFound;
    if (backwards) {
        for (std::size_t start = last + 1; start-- > 0;) {
            if (matchesAt(start)) {
                found = start;
                break;
            }
        }
    } else {
        for (std::size_t start = 0; start <= last; ++start) {
            if (matchesAt(start)) {
                found = start;
                break;
            }
        }
    }
    if (found == kNotFound) return notFound;
    std::size_t location = 0;
    for (std::size_t k = 0; k < found; ++k) location += utf16UnitsOf(hay[k]);
    std::size_t length = 0;
    for (std::size_t k = found; k < found + needle.size(); ++k) length += utf16UnitsOf(hay[k]);
    return Range{location, length};
}

bool isWhitespace(char32_t c) { return c == 0x09 || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isWhitespaceOrNewline(char32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    auto type = u_charType(static_cast<UChar32>(c));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::string trimCharacters(std::string_view text, const std::function<bool(char32_t)>& shouldTrim) {
    std::size_t begin = 0;
    std::size_t end = 0;  // offset after the last kept character
    bool seenKept = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        char32_t c = decodeUtf8(text, i);
        if (!shouldTrim(c)) {
            if (!seenKept) begin = start;
            seenKept = true;
            end = i;
        }
    }
    return seenKept ? std::string(text.substr(begin, end - begin)) : std::string();
}

std::string trimWhitespaceAndNewlines(std::string_view text) { return trimCharacters(text, isWhitespaceOrNewline); }

std::string trimWhitespace(std::string_view text) { return trimCharacters(text, isWhitespace); }

bool isBlank(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (!isWhitespaceOrNewline(decodeUtf8(text, i))) return false;
    }
    return true;
}

int utf16Compare(std::string_view a, std::string_view b) {
    std::u16string ua = utf16FromUtf8(a);
    std::u16string ub = utf16FromUtf8(b);
    return sign(ua.compare(ub));
}

int caseInsensitiveCompare(std::string_view a, std::string_view b) {
    std::u16string ua = utf16FromUtf8(a);
    std::u16string ub = utf16FromUtf8(b);
    UErrorCode status = U_ZERO_ERROR;
    int result = u_strCaseCompare(ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                                  static_cast<int32_t>(ub.size()), U_FOLD_CASE_DEFAULT, &status);
    return U_FAILURE(status) ? utf16Compare(a, b) : sign(result);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return caseInsensitiveCompare(a, b) == 0; }

bool hasPrefix(std::string_view text, std::string_view prefix) { return !prefix.empty() && text.starts_with(prefix); }

bool hasSuffix(std::string_view text, std::string_view suffix) { return !suffix.empty() && text.ends_with(suffix); }

bool containsString(std::string_view text, std::string_view part) {
    return !part.empty() && text.find(part) != std::string_view::npos;
}

std::string lowercase(std::string_view text) {
    return mapCase(text, [](UChar* dest, int32_t cap, const UChar* src, int32_t len, UErrorCode* status) {
        return u_strToLower(dest, cap, src, len, "", status);
    });
}

std::string uppercase(std::string_view text) {
    return mapCase(text, [](UChar* dest, int32_t cap, const UChar* src, int32_t len, UErrorCode* status) {
        return u_strToUpper(dest, cap, src, len, "", status);
    });
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    if (separator.empty()) return {std::string(text)};
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

std::vector<std::string> splitByCharacters(std::string_view text, const std::function<bool(char32_t)>& isSeparator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t before = i;
        if (isSeparator(decodeUtf8(text, i))) {
            parts.emplace_back(text.substr(start, before - start));
            start = i;
        }
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

std::string replaceAll(std::string_view text, std::string_view target, std::string_view replacement) {
    if (target.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(target, start);
        if (at == std::string_view::npos) break;
        out.append(text.substr(start, at - start));
        out.append(replacement);
        start = at + target.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string transliterate(std::string_view text, std::string_view rules) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString ruleText =
        icu::UnicodeString::fromUTF8(icu::StringPiece(rules.data(), static_cast<int32_t>(rules.size())));
    std::unique_ptr<icu::Transliterator> transliterator(
        icu::Transliterator::createInstance(ruleText, UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !transliterator) return std::string(text);
    icu::UnicodeString value =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    transliterator->transliterate(value);
    std::string out;
    value.toUTF8String(out);
    return out;
}

}  // namespace plat

#include "IMSDK/src/Util/IMStringHelpers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "MUPFoundationUtils/NSString+MUPCreated.h"
#include "MUPFoundationUtils/NSString+MUPEncrypt.h"
#include "MUPFoundationUtils/NSString+MUPHTML.h"
#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "plat/Digest.h"
#include "plat/StringUtils.h"
#include "plat/URL.h"

namespace imsdk {
namespace {

std::string_view uptoZero(std::string_view text) { return text.substr(0, text.find('\0')); }

// Code points of a UTF-8 text (ill-formed bytes become U+FFFD).
std::u32string codePoints(std::string_view text) { return plat::utf32FromUtf8(text); }

std::string utf8(const std::u32string& points) {
    std::string out;
    for (char32_t c : points) out += plat::utf8FromCodePoint(c);
    return out;
}

}  // namespace

std::string stringByRepeatCompent(std::string_view component, std::string_view separator, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += separator;
        out += component;
    }
    return out;
}

std::string qj_stringByCallstackSymbols(const plat::Value& symbols) {
    if (!symbols.isArray()) return {};
    std::vector<std::string> lines;
    for (const auto& symbol : symbols.asArray()) lines.push_back(symbol.asString());
    return mup_stringByCallstackSymbols(lines);
}

std::optional<std::string> md5String32(std::string_view text) { return mup_md5String32(uptoZero(text)); }

std::optional<std::string> md5String16(std::string_view text) {
    auto digits = mup_md5String16(uptoZero(text));
    if (!digits) return digits;
    for (char& c : *digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return digits;
}

std::string getMd5ValueFromData(const std::optional<std::string>& bytes) {
    return plat::Digest::hexString(plat::DigestAlgorithm::MD5, plat::ByteView(bytes.value_or(std::string())));
}

std::optional<std::string> hostForURLString(std::string_view text) { return mup_hostString(text); }

std::string escapeHTML(std::string_view text) { return mup_escapeHTML(text); }

std::string unescapeHTML(std::string_view text) { return mup_unescapeHTML(text); }

std::string blowFishString() {
    static std::mutex lock;
    std::lock_guard guard(lock);
    srandom(static_cast<unsigned>(std::time(nullptr)));
    long length = 0;
    while (length < 16) length = random() % 63;
    std::string out;
    for (long i = 0; i < length; ++i) out += static_cast<char>('a' + random() % 26);
    return out;
}

std::string URLEncodedString(std::string_view text) { return mup_URLEncodedString(text); }

std::optional<std::string> stringByGlossTelephone(std::string_view text) {
    if (text.empty()) return std::string();
    std::u32string points = codePoints(text);
    if (points.size() <= 10) return std::nullopt;
    points.replace(points.size() - 8, 5, U"*****");
    return utf8(points);
}

std::size_t characterCount(std::string_view text) { return mup_characterCount(text); }

std::string cpp_stringWithstring(std::string_view bytes) { return utf8(codePoints(uptoZero(bytes))); }

std::string cpp_stringWithwstring(const std::u32string& wide) { return utf8(wide); }

std::string cpp_getstring(std::string_view text) { return std::string(uptoZero(text)); }

std::u32string cpp_getwstring(std::string_view text) { return codePoints(uptoZero(text)); }

}  // namespace imsdk

#include "MUPFoundationUtils/NSString+MUPHelper.h"

#include <arpa/inet.h>
#include <unicode/brkiter.h>
#include <unicode/numfmt.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

#include "plat/Locale.h"
#include "plat/StringUtils.h"

namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::optional<double> mup_decimalNumberFromString(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createInstance(plat::Locale::currentLocale().icuLocale(), status));
    if (U_FAILURE(status) || !format) return std::nullopt;
    const auto source = unicode(text);
    icu::Formattable result;
    icu::ParsePosition position(0);
    format->parse(source, result, position);
    if (position.getIndex() == 0 || position.getIndex() != source.length()) return std::nullopt;
    status = U_ZERO_ERROR;
    const double value = result.getDouble(status);
    if (U_FAILURE(status) || std::isnan(value)) return std::nullopt;
    return value;
}

namespace {

std::uint64_t wrapToUnsigned(double value) {
    // Like a C conversion through a signed 64-bit integer: -1 gives all bits.
    if (value >= 18446744073709551615.0) return UINT64_MAX;
    if (value >= 9223372036854775808.0) return static_cast<std::uint64_t>(value);
    if (value <= -9223372036854775808.0) return static_cast<std::uint64_t>(INT64_MIN);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

std::string transliterate(std::string_view text, const char* rules) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(
        icu::Transliterator::createInstance(icu::UnicodeString(rules), UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !t) return std::string(text);
    auto value = unicode(text);
    t->transliterate(value);
    return utf8(value);
}

std::optional<in_addr> ipv4(std::string_view text) {
    const std::string copy(text);
    in_addr address{};
    if (::inet_aton(copy.c_str(), &address) == 0) return std::nullopt;
    return address;
}

}  // namespace

bool mup_isEmpty(std::string_view text) { return mup_isEmptyShouldTrimBlankCharacter(text, true); }

bool mup_isEmptyShouldTrimBlankCharacter(std::string_view text, bool trim) {
    if (text.empty()) return true;
    return trim && plat::trimWhitespaceAndNewlines(text).empty();
}

bool mup_stringIsEmpty(const plat::Value& value) { return mup_stringIsEmpty(value, true); }

bool mup_stringIsEmpty(const plat::Value& value, bool trim) {
    if (value.isNilOrNull()) return true;
    const auto* text = value.getString();
    if (!text) return true;  // where a text is expected, another kind is blank
    return mup_isEmptyShouldTrimBlankCharacter(*text, trim);
}

bool mup_stringIsInteger(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        const char32_t c = plat::decodeUtf8(text, offset);
        if (u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) return false;
    }
    return true;
}

std::uint32_t mup_unsignedIntValue(std::string_view text) {
    const auto value = mup_decimalNumberFromString(text);
    return value ? static_cast<std::uint32_t>(wrapToUnsigned(*value)) : 0;
}

std::uint64_t mup_unsignedLongLongValue(std::string_view text) {
    const auto value = mup_decimalNumberFromString(text);
    return value ? wrapToUnsigned(*value) : 0;
}

std::size_t mup_characterCount(std::string_view text) {
    if (text.empty()) return 0;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(plat::Locale::currentLocale().icuLocale(), status));
    if (U_FAILURE(status) || !it) return plat::utf8CharacterCount(text);
    const auto value = unicode(text);
    it->setText(value);
    std::size_t count = 0;
    for (auto pos = it->next(); pos != icu::BreakIterator::DONE; pos = it->next()) ++count;
    return count;
}

std::string mup_stringByGlossTelephone(std::string_view text) {
    if (text.size() <= 10) return {};
    for (char c : text) {
        if (c < '0' || c > '9') return {};
    }
    std::string out(text);
    out.replace(out.size() - 8, 5, "*****");
    return out;
}

std::string mup_pinyinString(std::string_view text) {
    return transliterate(text, "Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC");
}

std::string mup_pinyinFirstLetter(std::string_view text) {
    const auto latin = transliterate(text, "Han-Latin");
    std::string out;
    for (const auto& part : plat::split(latin, " ")) {
        if (part.empty()) continue;
        std::size_t offset = 0;
        plat::decodeUtf8(part, offset);
        out.append(part, 0, offset);
    }
    return out;
}

bool mup_stringIsIPV4(std::string_view text) { return ipv4(text).has_value(); }

bool mup_stringIsInternalIPV4(std::string_view text) {
    const auto address = ipv4(text);
    if (!address) return false;
    const std::uint32_t a = ntohl(address->s_addr);
    return (a & 0xFF000000u) == 0x0A000000u      // 10.0.0.0/8
           || (a & 0xFFF00000u) == 0xAC100000u   // 172.16.0.0/12
           || (a & 0xFFFF0000u) == 0xC0A80000u;  // 192.168.0.0/16
}

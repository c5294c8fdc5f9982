#include "MUPFoundationUtils/NSString+MUPCreated.h"

#include "plat/Random.h"
#include "plat/StringUtils.h"

std::string mup_trimString(std::string_view text) { return plat::trimWhitespaceAndNewlines(text); }

std::string mup_stringByCallstackSymbols(const std::vector<std::string>& symbols) {
    if (symbols.size() <= 5) return {};
    return "[" + symbols[3] + " " + symbols[4] + "]:" + symbols[5];
}

std::string mup_stringWithNullableCString(const char* cString) {
    return cString ? std::string(cString) : std::string();
}

std::optional<std::string> mup_blowFishString() { return mup_randomCodeWithLenghtInterval(plat::Range{16, 48}); }

std::optional<std::string> mup_randomCodeWithLenghtInterval(plat::Range interval) {
    if (interval.location == 0) return std::nullopt;
    std::string code;
    code.reserve(interval.location);
    const auto alphabetSize = static_cast<std::uint32_t>(kMUPRandomCodeAlphabet.size());
    for (std::size_t i = 0; i < interval.location; ++i)
        code += kMUPRandomCodeAlphabet[plat::Random::uniform(alphabetSize)];
    return code;
}

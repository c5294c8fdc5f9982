#include "TDWDataLayer/NSDictionary+TDWHelper.h"
#include "TDWDataLayer/TDWEnvironment.h"
#include "plat/StringUtils.h"

std::string tdw_acceptLanguageForLanguageCode(const std::string& languageCode) {
    struct Prefix {
        const char* prefix;
        const char* value;
    };
    static constexpr Prefix kTable[] = {{"zh", "zh-CN"}, {"id", "id"}, {"in", "id"}, {"th", "th"}};
    for (const auto& entry : kTable) {
        std::string_view prefix = entry.prefix;
        if (languageCode.size() >= prefix.size() &&
            plat::caseInsensitiveCompare(languageCode.substr(0, prefix.size()), prefix) == 0) {
            std::string_view rest = std::string_view(languageCode).substr(prefix.size());
            if (rest.empty() || rest.front() == '-' || rest.front() == '_') return entry.value;
        }
    }
    return "en";
}

plat::Dictionary tdw_httpRequestHeaderDictionary() {
    plat::Dictionary headers;
    headers.set("Accept-Language", tdw_acceptLanguageForLanguageCode(TDWEnvironment::languageCode()));
    return headers;
}

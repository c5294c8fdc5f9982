#include "MUPFoundationUtils/NSDictionary+MUPHelper.h"

#include <cmath>

#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/NSArray+MUPCreated.h"
#include "MUPFoundationUtils/NSString+MUPCreated.h"
#include "MUPFoundationUtils/NSString+MUPHelper.h"

bool mup_containObject(const plat::Dictionary& dictionary, std::string_view key) {
    const auto* value = dictionary.find(key);
    return value && !value->isNil();
}

plat::Value mup_safeObjectForKey(const plat::Dictionary& dictionary, std::string_view key) {
    const auto* value = dictionary.find(key);
    if (!value) return {};
    if (value->isNull()) {
        MUPLogError("<:%p %@%@> call:%@ occur NSNull object", static_cast<const void*>(&dictionary),
                    "mup_safeObjectForKey:", std::string(key),
                    mup_stringByCallstackSymbols(mup_parentCallerSymbolArray()));
        return {};
    }
    return *value;
}

plat::Value mup_safeObjectForKey(const plat::Dictionary& dictionary, std::string_view key,
                                 const plat::Value& fallback) {
    auto value = mup_safeObjectForKey(dictionary, key);
    return value.isNil() ? fallback : value;
}

plat::Value mup_safeNumberObjectForKey(const plat::Dictionary& dictionary, std::string_view key) {
    const auto& value = dictionary.get(key);
    if (value.isNumber()) return value;
    if (const auto* text = value.getString()) {
        if (auto number = mup_decimalNumberFromString(*text)) {
            const double d = *number;
            if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return plat::Value(static_cast<std::int64_t>(d));
            return plat::Value(d);
        }
    }
    return {};
}

plat::Value mup_safeStringObjectForKey(const plat::Dictionary& dictionary, std::string_view key) {
    const auto& value = dictionary.get(key);
    if (value.isString()) return value;
    if (const auto* b = value.getBool()) return plat::Value(*b ? "1" : "0");
    if (value.isNumber()) return plat::Value(value.description());
    return {};
}

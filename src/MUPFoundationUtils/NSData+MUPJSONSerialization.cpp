#include "MUPFoundationUtils/NSData+MUPJSONSerialization.h"

#include "plat/Json.h"

plat::Value mup_jsonValue(const plat::Data& data) { return mup_jsonValueWithError(data, nullptr); }

plat::Value mup_jsonValueWithError(const plat::Data& data, plat::Error* error) {
    return mup_jsonValueWithOptions(data, MUPJSONReadingMutableContainers, error);
}

plat::Value mup_jsonValueWithOptions(const plat::Data& data, unsigned options, plat::Error* error) {
    if (data.empty()) return {};
    plat::JsonReadOptions readOptions;
    readOptions.fragmentsAllowed = (options & MUPJSONReadingFragmentsAllowed) != 0;
    auto value = plat::Json::parse(data, readOptions);
    if (!value) {
        if (error) *error = value.error();
        return {};
    }
    return std::move(*value);
}

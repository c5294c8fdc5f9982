#include "MUPFoundationUtils/NSString+MUPJSONSerialization.h"

plat::Value mup_jsonValue(std::string_view text) { return mup_jsonValue(plat::dataFromString(text)); }

plat::Value mup_jsonValueWithError(std::string_view text, plat::Error* error) {
    return mup_jsonValueWithError(plat::dataFromString(text), error);
}

plat::Value mup_jsonValueWithOptions(std::string_view text, unsigned options, plat::Error* error) {
    return mup_jsonValueWithOptions(plat::dataFromString(text), options, error);
}

#include "MUPFoundationUtils/NSObject+MUPJSONSerialization.h"

#include "plat/Json.h"

bool mup_isValidJSONObject(const plat::Value& value) { return plat::Json::isValidJSONObject(value); }

std::optional<std::string> mup_jsonRepresentation(const plat::Value& value) {
    return mup_jsonRepresentationWithError(value, nullptr);
}

std::optional<std::string> mup_jsonRepresentationWithError(const plat::Value& value, plat::Error* error) {
    return mup_jsonRepresentationWithOptions(value, MUPJSONWritingPrettyPrinted, error);
}

std::optional<std::string> mup_jsonRepresentationWithOptions(const plat::Value& value, unsigned options,
                                                             plat::Error* error) {
    plat::JsonWriteOptions writeOptions;
    writeOptions.prettyPrinted = (options & MUPJSONWritingPrettyPrinted) != 0;
    writeOptions.sortedKeys = (options & MUPJSONWritingSortedKeys) != 0;
    writeOptions.fragmentsAllowed = (options & MUPJSONWritingFragmentsAllowed) != 0;
    writeOptions.withoutEscapingSlashes = (options & MUPJSONWritingWithoutEscapingSlashes) != 0;
    if (!writeOptions.fragmentsAllowed && !plat::Json::isValidJSONObject(value)) return std::nullopt;
    auto text = plat::Json::write(value, writeOptions);
    if (!text) {
        if (error) *error = text.error();
        return std::nullopt;
    }
    return std::move(*text);
}

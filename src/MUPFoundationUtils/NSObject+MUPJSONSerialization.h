#pragma once

#include <optional>
#include <string>

#include "plat/Error.h"
#include "plat/Value.h"

// The JSON writer's options.
enum MUPJSONWritingOptions : unsigned {
    MUPJSONWritingPrettyPrinted = 1u << 0,
    MUPJSONWritingSortedKeys = 1u << 1,
    MUPJSONWritingFragmentsAllowed = 1u << 2,
    MUPJSONWritingWithoutEscapingSlashes = 1u << 3,
};

// True when the JSON writer can write the value.
bool mup_isValidJSONObject(const plat::Value& value);
// mup_jsonRepresentationWithError(value, nullptr).
std::optional<std::string> mup_jsonRepresentation(const plat::Value& value);
// Pretty-printed JSON text.
std::optional<std::string> mup_jsonRepresentationWithError(const plat::Value& value, plat::Error* error);
// The JSON text; nothing (with the error) when writing fails, and nothing
// without an error for a value that cannot be written at all.
std::optional<std::string> mup_jsonRepresentationWithOptions(const plat::Value& value, unsigned options,
                                                             plat::Error* error);

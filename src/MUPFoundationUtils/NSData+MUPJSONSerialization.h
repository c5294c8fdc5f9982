#pragma once

#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/Value.h"

// The JSON reader's options. Values are always changeable copies, so the two
// "mutable" options change nothing; fragments allow a top-level value that is
// neither an array nor an object.
enum MUPJSONReadingOptions : unsigned {
    MUPJSONReadingMutableContainers = 1u << 0,
    MUPJSONReadingMutableLeaves = 1u << 1,
    MUPJSONReadingFragmentsAllowed = 1u << 2,
};

// mup_jsonValueWithError(data, nullptr).
plat::Value mup_jsonValue(const plat::Data& data);
// mup_jsonValueWithOptions(data, MUPJSONReadingMutableContainers, error).
plat::Value mup_jsonValueWithError(const plat::Data& data, plat::Error* error);
// Nil for empty data (the error untouched); otherwise the parsed value, or
// Nil with the parser's error handed out when `error` is given.
plat::Value mup_jsonValueWithOptions(const plat::Data& data, unsigned options, plat::Error* error);

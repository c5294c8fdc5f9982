#pragma once

#include <string_view>

#include "MUPFoundationUtils/NSData+MUPJSONSerialization.h"

// The JSON value of the text's UTF-8 bytes (see NSData+MUPJSONSerialization.h).
plat::Value mup_jsonValue(std::string_view text);
plat::Value mup_jsonValueWithError(std::string_view text, plat::Error* error);
plat::Value mup_jsonValueWithOptions(std::string_view text, unsigned options, plat::Error* error);

#pragma once
// JSON bodies of requests and responses, over the platform's JSON codec.

#include <string_view>

#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/Value.h"

namespace plat {

/// The JSON text of a dictionary or an array (other values are refused, as
/// HTTP APIs take only those at the top).
Result<Data> encodeJSON(const Value& value);

/// Parses a body; fragments (a bare string or number) are accepted.
Result<Value> decodeJSON(const Data& body);

}  // namespace plat

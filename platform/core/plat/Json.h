#pragma once

#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/Value.h"

#include <string>
#include <string_view>

namespace plat {

struct JsonReadOptions {
    /// Accept a top-level value that is not an array or object ("12", "\"a\"", "null").
    bool fragmentsAllowed = false;
};

struct JsonWriteOptions {
    /// One entry per line, two blanks of indentation per level, "key" : value;
    /// empty containers stay "[]" and "{}".
    bool prettyPrinted = false;
    /// Keys in UTF-16 code-unit order (the phone platform's order). Without it
    /// keys come in the Dictionary's UTF-8 byte order; the two differ only for
    /// keys with characters beyond U+FFFF.
    bool sortedKeys = false;
    /// Accept a top-level value that is not an array or dictionary.
    bool fragmentsAllowed = false;
    /// Write "/" as it is instead of "\/".
    bool withoutEscapingSlashes = false;
};

/// JSON text to and from Value.
///
/// Reading (simdjson): objects become Dictionary (the last of repeated keys
/// wins), arrays Array, strings String, true/false Bool, null Null. Integers
/// that fit int64 stay exact Integers; larger positive integers up to 2^64-1,
/// and integers beyond that, become the nearest Double, as do all numbers with
/// a fraction or exponent. A UTF-8 byte-order mark is skipped. Invalid input
/// (including invalid UTF-8, an empty text and nesting deeper than 1000) gives
/// an Error of the Cocoa domain, code 3840, whose description names the
/// problem and, where known, the line, column and byte offset (also under
/// "NSJSONSerializationErrorIndex").
///
/// Writing: Nil and Null as null, Bool as true/false, Integer exactly, Double
/// in the shortest form that reads back the same (1.0 is written "1", so it
/// reads back as the Integer 1, which compares equal), strings as UTF-8 with
/// `"`, `\`, `/` and control characters escaped (\b \f \n \r \t, else \u00XX);
/// other characters are not escaped. Refused with an Error of the Cocoa
/// domain, code 3852 ("invalid JSON object"): Data, Date and Object values,
/// NaN and infinite doubles, strings that are not valid UTF-8, and a
/// top-level value other than an array or dictionary unless fragments are
/// allowed.
///
/// Thread safety: every function may be called from any thread (each thread
/// reuses its own parser buffers).
class Json {
public:
    Json() = delete;

    static Result<Value> parse(std::string_view text, JsonReadOptions options = {});
    static Result<Value> parse(const Data& data, JsonReadOptions options = {});

    static Result<std::string> write(const Value& value, JsonWriteOptions options = {});
    /// True when `write` would succeed with default options.
    static bool isValidJSONObject(const Value& value);
};

}  // namespace plat

#pragma once
// Value transformers of the model mapper: turn a JSON value into a property
// value and back. Transformers are immutable and shared between threads.

#include <memory>
#include <string>

#include "plat/Error.h"
#include "plat/Value.h"

namespace plat {

class ValueTransformer {
public:
    virtual ~ValueTransformer() = default;
    /// JSON value to property value; an error for a value of the wrong kind.
    virtual Result<Value> transformedValue(const Value& json) const = 0;
    /// Property value to JSON value; the value unchanged unless overridden.
    virtual Result<Value> reverseTransformedValue(const Value& value) const { return value; }
};

using ValueTransformerPtr = std::shared_ptr<const ValueTransformer>;

/// The transformers models use most.
struct ValueTransformers {
    /// Dates from seconds since 1970 (numbers or numeric text).
    static ValueTransformerPtr dateFromSecondsSince1970();
    /// Dates from milliseconds since 1970, as many services send them.
    static ValueTransformerPtr dateFromMillisecondsSince1970();
    /// Dates from ISO 8601 text ("2026-01-31T08:15:00Z", "...T08:15:00.250+08:00",
    /// or a plain "2026-01-31"); written back in UTC with milliseconds.
    static ValueTransformerPtr dateFromISO8601();
    /// Numbers from numbers or numeric text (integers stay integers).
    static ValueTransformerPtr number();
    /// Booleans from booleans, numbers or the texts "true"/"false"/"1"/"0".
    static ValueTransformerPtr boolean();
    /// Text from text or numbers.
    static ValueTransformerPtr string();
    /// A model of the class from a JSON dictionary.
    static ValueTransformerPtr model(std::string className);
    /// An array of models of the class from a JSON array of dictionaries.
    static ValueTransformerPtr modelList(std::string className);
};

}  // namespace plat

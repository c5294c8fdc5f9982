#pragma once
// One key and value of a query, percent-encoded for the wire.

#include <memory>
#include <string>

#include "plat/Object.h"
#include "plat/Value.h"

class MUPQueryStringPair : public plat::Object {
public:
    static std::shared_ptr<MUPQueryStringPair> initWithField(plat::Value field, plat::Value value);

    std::string className() const override { return "MUPQueryStringPair"; }

    const plat::Value& field() const { return field_; }
    const plat::Value& value() const { return value_; }

    /// "key=value" with both encoded, or the encoded key alone when the value
    /// is absent or null. Only UTF-8 is supported, the encoding of the wire.
    std::string URLEncodedStringValueWithEncoding() const;

private:
    plat::Value field_;
    plat::Value value_;
};

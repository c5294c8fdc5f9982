#pragma once

// JSON-mapped records. Each record class declares its properties in order
// (`recordProperties()`, extending its base's list) and is registered in the
// class registry under its name, so nested records and array elements are
// made by class name.
//
// Filling from a dictionary: each property takes the member of exactly its
// name, else a member whose name matches ignoring letter case (an exact
// member wins); a number into a text property and a numeric text into a
// number property are converted; a nested object fills a record property; an
// array of dictionaries becomes records of the declared element class; the
// elements of an array without one stay as they are. Null members are skipped.
// Writing: one member per property that has a value.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Object.h"
#include "plat/Value.h"

namespace plat {

enum class RecordPropertyKind { Number, Text, Boolean, Dictionary, Any, Record, Array };

struct RecordProperty {
    std::string name;
    RecordPropertyKind kind = RecordPropertyKind::Any;
    // The record class of a Record property, the element class of an Array
    // property ("" for elements kept as they are).
    std::string className{};
};

class JsonRecord : public Object {
public:
    JsonRecord() = default;

    // The property table in declaration order (base properties first).
    virtual std::vector<RecordProperty> recordProperties() const { return {}; }
    std::optional<RecordProperty> recordProperty(std::string_view name) const;

    // Answers yes by default.
    virtual bool validate() const { return true; }

    // The value of a property: Nil when unset; a record is an object value,
    // an array of records an array of object values.
    const Value& value(std::string_view name) const;
    void setValue(const std::string& name, Value value);
    bool hasValue(std::string_view name) const { return !value(name).isNil(); }
    std::string text(std::string_view name) const { return value(name).asString(); }
    std::int64_t integer(std::string_view name) const { return value(name).asInt(); }
    double number(std::string_view name) const { return value(name).asDouble(); }
    bool boolean(std::string_view name) const { return value(name).asBool(); }
    std::shared_ptr<JsonRecord> record(std::string_view name) const;
    std::vector<std::shared_ptr<JsonRecord>> records(std::string_view name) const;

    void fillFromDictionary(const Dictionary& dictionary);
    Dictionary toDictionary() const;

    // A new record of a registered record class, filled from the dictionary;
    // null for an unknown class.
    static std::shared_ptr<JsonRecord> recordOfClass(std::string_view className, const Dictionary& dictionary);
    static std::shared_ptr<JsonRecord> makeRecord(std::string_view className);

private:
    Value convert(const RecordProperty& property, const Value& member) const;

    Dictionary values_;
};

}  // namespace plat

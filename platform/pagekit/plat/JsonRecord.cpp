#include "plat/JsonRecord.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "plat/ClassRegistry.h"
#include "plat/StringUtils.h"

namespace plat {

namespace {
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

const Value* memberFor(const Dictionary& dictionary, std::string_view name) {
    if (const auto* exact = dictionary.find(name)) return exact;
    for (const auto& [key, value] : dictionary)
        if (equalsIgnoringCase(key, name)) return &value;
    return nullptr;
}

std::string numberText(const Value& number) {
    if (number.isInteger()) return std::to_string(number.asInt());
    if (number.isBool()) return number.asBool() ? "1" : "0";
    const double d = number.asDouble();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
        return std::to_string(static_cast<long long>(d));
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// A numeric text as an integer or floating number; Nil when it is not one.
Value numberFromText(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) return {};
    std::int64_t integer = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), integer);
    if (ec == std::errc() && p == text.data() + text.size()) return Value(integer);
    double d = 0;
    auto [q, ec2] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec2 == std::errc() && q == text.data() + text.size()) return Value(d);
    return {};
}

Value recordToValue(const Value& value) {
    if (auto record = value.asObjectOf<JsonRecord>()) return Value(record->toDictionary());
    if (value.isArray()) {
        Array out;
        for (const auto& element : value.asArray()) out.push_back(recordToValue(element));
        return Value(std::move(out));
    }
    return value;
}
}  // namespace

std::optional<RecordProperty> JsonRecord::recordProperty(std::string_view name) const {
    for (auto& property : recordProperties())
        if (property.name == name) return property;
    return std::nullopt;
}

const Value& JsonRecord::value(std::string_view name) const { return values_.get(name); }

void JsonRecord::setValue(const std::string& name, Value value) {
    if (value.isNil())
        values_.erase(name);
    else
        values_.set(name, std::move(value));
}

std::shared_ptr<JsonRecord> JsonRecord::record(std::string_view name) const {
    return value(name).asObjectOf<JsonRecord>();
}

std::vector<std::shared_ptr<JsonRecord>> JsonRecord::records(std::string_view name) const {
    std::vector<std::shared_ptr<JsonRecord>> out;
    if (const auto* array = value(name).getArray())
        for (const auto& element : *array)
            if (auto record = element.asObjectOf<JsonRecord>()) out.push_back(std::move(record));
    return out;
}

Value JsonRecord::convert(const RecordProperty& property, const Value& member) const {
    switch (property.kind) {
        case RecordPropertyKind::Number:
            if (member.isNumber()) return member;
            if (member.isString()) return numberFromText(member.stringView());
            return {};
        case RecordPropertyKind::Text:
            if (member.isString()) return member;
            if (member.isNumber()) return Value(numberText(member));
            return {};
        case RecordPropertyKind::Boolean:
            if (member.isBool()) return member;
            if (member.isNumber()) return Value(member.asDouble() != 0);
            if (member.isString()) {
                const auto text = member.stringView();
                if (text == "true" || text == "YES" || text == "yes") return Value(true);
                if (text == "false" || text == "NO" || text == "no") return Value(false);
                auto number = numberFromText(text);
                return number.isNil() ? Value() : Value(number.asDouble() != 0);
            }
            return {};
        case RecordPropertyKind::Dictionary: return member.isDictionary() ? member : Value();
        case RecordPropertyKind::Any: return member;
        case RecordPropertyKind::Record:
            if (!member.isDictionary()) return {};
            return Value(std::static_pointer_cast<Object>(recordOfClass(property.className, member.asDictionary())));
        case RecordPropertyKind::Array: {
            if (!member.isArray()) return {};
            if (property.className.empty()) return member;
            Array out;
            for (const auto& element : member.asArray()) {
                if (element.isDictionary()) {
                    if (auto record = recordOfClass(property.className, element.asDictionary()))
                        out.push_back(Value(std::static_pointer_cast<Object>(record)));
                } else {
                    out.push_back(element);
                }
            }
            return Value(std::move(out));
        }
    }
    return {};
}

void JsonRecord::fillFromDictionary(const Dictionary& dictionary) {
    for (const auto& property : recordProperties()) {
        const auto* member = memberFor(dictionary, property.name);
        if (!member || member->isNilOrNull()) continue;
        auto converted = convert(property, *member);
        if (!converted.isNil()) setValue(property.name, std::move(converted));
    }
}

Dictionary JsonRecord::toDictionary() const {
    Dictionary out;
    for (const auto& property : recordProperties()) {
        const auto& v = value(property.name);
        if (!v.isNil()) out.set(property.name, recordToValue(v));
    }
    return out;
}

std::shared_ptr<JsonRecord> JsonRecord::makeRecord(std::string_view className) {
    return ClassRegistry::shared().createAs<JsonRecord>(className);
}

std::shared_ptr<JsonRecord> JsonRecord::recordOfClass(std::string_view className, const Dictionary& dictionary) {
    auto record = makeRecord(className);
    if (record) record->fillFromDictionary(dictionary);
    return record;
}

}  // namespace plat

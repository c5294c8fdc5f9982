#include "account-client/NSDictionary+BDParseJSON.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "MUPFoundationProfiler/MUPLog.h"
#include "account-client/NSObject+BDJSONSerialization.h"

namespace {

bool isOfType(const plat::Value& value, BDExpectedType type) {
    switch (type) {
        case BDExpectedType::String: return value.isString();
        case BDExpectedType::Number: return value.isNumber();
        case BDExpectedType::Dictionary: return value.isDictionary();
        case BDExpectedType::Array: return value.isArray();
        case BDExpectedType::DecimalNumber:  // decoded JSON holds no decimal-number objects
        case BDExpectedType::Other: return false;
    }
    return false;
}

// The value at the key path, or Nil when a step leads nowhere.
plat::Value plainValue(const plat::Value& dictionary, std::string_view keyPath) {
    const plat::Value* current = &dictionary;
    std::size_t start = 0;
    while (true) {
        if (!current->isDictionary()) return {};
        const std::size_t dot = keyPath.find('.', start);
        const std::string_view key = keyPath.substr(start, dot == std::string_view::npos ? dot : dot - start);
        current = &(*current)[key];
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return *current;
}

// The decimal text of a number.
std::string numberText(const plat::Value& number) {
    if (number.isBool()) return number.asBool() ? "1" : "0";
    if (number.isInteger()) return std::to_string(number.asInt());
    return number.description();
}

}  // namespace

plat::Value valueForKeyPath(const plat::Value& dictionary, std::string_view keyPath, BDExpectedType expectedType) {
    plat::Value value = plainValue(dictionary, keyPath);
    if (value.isNilOrNull()) return {};
    if (isOfType(value, expectedType)) return value;
    return castValue(value, expectedType);
}

plat::Value castValue(const plat::Value& value, BDExpectedType expectedType) {
    if (value.isString() && expectedType == BDExpectedType::Dictionary) return JSONObject(value, nullptr);
    if (value.isString() && expectedType == BDExpectedType::Array) return JSONArray(value, nullptr);
    if ((value.isDictionary() || value.isArray()) && expectedType == BDExpectedType::String) {
        return stringValue(value, nullptr);
    }
    return {};
}

plat::Value valueForKeyPath(const plat::Value& dictionary, std::string_view keyPath,
                            const std::vector<BDExpectedType>& expectedTypes) {
    for (BDExpectedType type : expectedTypes) {
        plat::Value value = valueForKeyPath(dictionary, keyPath, type);
        if (!value.isNilOrNull()) return value;
    }
    return {};
}

bool populateError(BDError* error, std::string_view keyPath, const BDErrorClasses& classes, const char* function,
                   int line) {
    MUPLogDebug("%s [Line %d]\nUnexpected type error: %@ not expected type.\n\n\n", function, line,
                std::string(keyPath));
    bd_recordError(error, kBDJSONErrorIncorrectType, classes.jsonError);
    return true;
}

plat::Value stringValueForKeyPath(const plat::Value& dictionary, std::string_view keyPath, BDError* error,
                                  const BDErrorClasses& classes) {
    plat::Value value = valueForKeyPath(dictionary, keyPath, BDExpectedType::String);
    if (value.isNil()) populateError(error, keyPath, classes);
    return value;
}

plat::Value arrayValueForKeyPath(const plat::Value& dictionary, std::string_view keyPath, BDError* error,
                                 const BDErrorClasses& classes) {
    plat::Value value = valueForKeyPath(dictionary, keyPath, BDExpectedType::Array);
    if (value.isNil()) populateError(error, keyPath, classes);
    return value;
}

plat::Value dictionaryValueForKeyPath(const plat::Value& dictionary, std::string_view keyPath, BDError* error,
                                      const BDErrorClasses& classes) {
    plat::Value value = valueForKeyPath(dictionary, keyPath, BDExpectedType::Dictionary);
    if (value.isNil()) populateError(error, keyPath, classes);
    return value;
}

plat::Value booleanNumberValueForKeyPath(const plat::Value& dictionary, std::string_view keyPath, BDError* error,
                                         const BDErrorClasses& classes) {
    const plat::Value value = plainValue(dictionary, keyPath);
    if (value.isNumber()) return plat::Value(value.isDouble() ? value.asDouble() != 0 : value.asInt() != 0);
    if (value.isString() && value.stringView() == "true") return plat::Value(true);
    if (value.isString() && value.stringView() == "false") return plat::Value(false);
    populateError(error, keyPath, classes);
    return {};
}

plat::Value decimalNumberValueForKeyPath(const plat::Value& dictionary, std::string_view keyPath, BDError* error,
                                         const BDErrorClasses& classes) {
    const plat::Value value = valueForKeyPath(
        dictionary, keyPath, std::vector<BDExpectedType>{BDExpectedType::String, BDExpectedType::Number});
    if (value.isNil()) {
        populateError(error, keyPath, classes);
        return {};
    }
    const std::string text = value.isString() ? value.asString() : numberText(value);
    const char* begin = text.c_str();
    char* end = nullptr;
    const double number =
        text.empty() || std::isspace(static_cast<unsigned char>(text[0])) ? NAN : std::strtod(begin, &end);
    if (std::isnan(number) || end != begin + text.size() || text.find_first_of("xXpPnNiI") != std::string::npos) {
        populateError(error, keyPath, classes);
        return {};
    }
    return plat::Value(number);
}

plat::Value safeDecimalNumberValueForKeyPath(const plat::Value& dictionary, std::string_view keyPath, BDError* error,
                                             const BDErrorClasses& classes) {
    plat::Value value = decimalNumberValueForKeyPath(dictionary, keyPath, error, classes);
    return value.isNil() ? plat::Value(0.0) : value;
}

plat::Value normalizedValueForKeyPath(const plat::Value& dictionary, std::string_view keyPath,
                                      BDExpectedType expectedType, BDError* error, const BDErrorClasses& classes) {
    switch (expectedType) {
        case BDExpectedType::String: return stringValueForKeyPath(dictionary, keyPath, error, classes);
        case BDExpectedType::DecimalNumber: return decimalNumberValueForKeyPath(dictionary, keyPath, error, classes);
        case BDExpectedType::Number: return booleanNumberValueForKeyPath(dictionary, keyPath, error, classes);
        case BDExpectedType::Dictionary: return dictionaryValueForKeyPath(dictionary, keyPath, error, classes);
        case BDExpectedType::Array: return arrayValueForKeyPath(dictionary, keyPath, error, classes);
        case BDExpectedType::Other: return {};
    }
    return {};
}

#include "plat/QueryString.h"

#include <algorithm>

namespace plat {

namespace {

std::string escape(std::string_view text, bool keepBrackets) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '~' || (keepBrackets && (c == '[' || c == ']'));
        if (keep) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

}  // namespace

std::string percentEscapedQueryKey(std::string_view text) { return escape(text, true); }
std::string percentEscapedQueryValue(std::string_view text) { return escape(text, false); }

std::string queryTextForm(const Value& value) {
    if (value.isString() || value.isNumber()) return value.asString();
    return value.description();
}

std::string QueryStringPair::URLEncodedStringValue() const {
    if (value.isNilOrNull()) return percentEscapedQueryKey(queryTextForm(field));
    return percentEscapedQueryKey(queryTextForm(field)) + "=" + percentEscapedQueryValue(queryTextForm(value));
}

std::vector<QueryStringPair> queryStringPairsFromKeyAndValue(const Value& key, const Value& value) {
    std::vector<QueryStringPair> out;
    if (const Dictionary* dict = value.getDictionary()) {
        // Dictionary keys are already in ascending byte order.
        for (const auto& [k, v] : *dict) {
            Value nestedKey = key.isNil() ? Value(k) : Value(queryTextForm(key) + "[" + k + "]");
            auto nested = queryStringPairsFromKeyAndValue(nestedKey, v);
            out.insert(out.end(), nested.begin(), nested.end());
        }
    } else if (const Array* array = value.getArray()) {
        Value nestedKey(queryTextForm(key) + "[]");
        for (const auto& e : *array) {
            auto nested = queryStringPairsFromKeyAndValue(nestedKey, e);
            out.insert(out.end(), nested.begin(), nested.end());
        }
    } else {
        out.push_back(QueryStringPair{key, value});
    }
    return out;
}

std::string queryStringFromParameters(const Value& parameters) {
    std::string out;
    for (const auto& pair : queryStringPairsFromKeyAndValue(Value(), parameters)) {
        if (!out.empty()) out += "&";
        out += pair.URLEncodedStringValue();
    }
    return out;
}

}  // namespace plat

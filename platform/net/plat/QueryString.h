#pragma once
// Query strings from parameter values, with the percent-encoding that HTTP
// APIs expect of form data: every byte but ASCII letters, digits and
// "-", "_", ".", "~" is escaped ("%" and two upper-case hex digits); in keys
// "[" and "]" also stay, since they spell nested keys ("user[name]", "ids[]").

#include <string>
#include <string_view>
#include <vector>

#include "plat/Value.h"

namespace plat {

std::string percentEscapedQueryKey(std::string_view text);
std::string percentEscapedQueryValue(std::string_view text);

/// The text form of a value in a query or an address: strings as they are,
/// numbers in decimal (booleans 1 and 0), anything else its description.
std::string queryTextForm(const Value& value);

/// One key and value of a query.
struct QueryStringPair {
    Value field;
    Value value;  // Nil or Null: the key stands alone
    /// "key=value", or "key" when the value is absent or null.
    std::string URLEncodedStringValue() const;
};

/// The pairs of a parameter value under an outer key (Nil at the top level):
/// dictionaries by sorted keys as "outer[key]", arrays as "outer[]" per
/// element, other values as one pair.
std::vector<QueryStringPair> queryStringPairsFromKeyAndValue(const Value& key, const Value& value);

/// The pairs of `parameters` encoded and joined with "&".
std::string queryStringFromParameters(const Value& parameters);

}  // namespace plat

#pragma once
// Conversions shared by the content-service models' JSON forms.

#include <cstdint>
#include <string>
#include <string_view>

#include "plat/Value.h"

namespace cs_json {

/// A text field: strings as they are, numbers as decimal text, else empty.
std::string text(const plat::Value& json, std::string_view key);
/// An unsigned field: numbers and numeric texts, else 0 (negative: 0).
std::uint64_t unsignedNumber(const plat::Value& json, std::string_view key);
/// Sets `key` to the text when it is not empty.
void setText(plat::Dictionary& out, const std::string& key, const std::string& value);

}  // namespace cs_json

#pragma once
// Reading the fields of the account service's answers.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "account-client/NSString+Validate.h"
#include "plat/Base64.h"
#include "plat/Image.h"
#include "plat/Value.h"

namespace veh_answer {

/// The integer value of a number or of a text that starts with one (0 otherwise).
inline std::int64_t integerValue(const plat::Value& value) {
    if (value.isNumber()) return value.isDouble() ? static_cast<std::int64_t>(value.asDouble()) : value.asInt();
    if (value.isString()) return std::strtoll(value.asString().c_str(), nullptr, 10);
    return 0;
}

/// The boolean value of a number, or of a text starting with "Y", "y", "T", "t" or
/// a digit 1 to 9 after blanks; NO otherwise.
inline bool booleanValue(const plat::Value& value) {
    if (value.isNumber()) return value.isDouble() ? value.asDouble() != 0 : value.asInt() != 0;
    if (!value.isString()) return false;
    const std::string text = value.asString();
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    const char c = text[first];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

/// A text field, or nothing when it is missing, null or no text.
inline std::optional<std::string> textValue(const plat::Value& value) {
    if (value.isString()) return value.asString();
    return std::nullopt;
}

/// The picture of a Base64 text of an image file; nothing when the field is no
/// text, is blank, or does not decode to a picture.
inline std::shared_ptr<plat::Image> pictureValue(const plat::Value& value) {
    if (!value.isString() || !isNotBlank(value.stringView())) return nullptr;
    auto bytes = plat::base64Decode(value.stringView(), {.mode = plat::Base64DecodeMode::AlphabetOnly});
    if (!bytes || bytes->empty()) return nullptr;
    return plat::Image::imageWithData(*bytes);
}

}  // namespace veh_answer

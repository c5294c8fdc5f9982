#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Color.h"
#include "plat/Object.h"
#include "plat/Value.h"

namespace plat {
class Image;
}
class WFMPageUri;
class WFMConfigPropertyAccess;

using WFMConfigPropertyAccessPtr = std::shared_ptr<WFMConfigPropertyAccess>;
// A JSON object or array as converted from the configuration files: every
// value is an accessor.
using WFMConfigPropertyDictionary = std::map<std::string, WFMConfigPropertyAccessPtr, std::less<>>;
using WFMConfigPropertyArray = std::vector<WFMConfigPropertyAccessPtr>;

// The typed accessor over one configuration value. It wraps a scalar read
// from JSON (string, number, boolean, null), a map or a list of accessors, or
// nothing (the shared empty accessor `nilAccess()`), and converts it to what
// the caller asks for, falling back to the caller's default when the value
// has no usable form:
//
//   toString   usable: a non-blank string, or any other present value (its text)
//   toBool     usable: a non-blank string (Y, y, T, t or 1-9 first, after blanks,
//              a sign and zeros), a number or a boolean (non-zero)
//   toInteger  usable: a non-blank string (its leading decimal integer, 0 when
//              none), a number (cut toward zero) or a boolean
//   toArray / toDictionary          usable: a list / a map
//   toOriginArray / toOriginDictionary  the list / map unwrapped to plain values
//   toPage / toImage / toColor      usable: a non-blank string; the page URI,
//              skin image or colour it names, which may be none
//
// Immutable after construction; may be used from any thread. toImage and
// toColor reach the skin machinery and its thread rules.
class WFMConfigPropertyAccess : public plat::Object {
public:
    // An accessor over a copy of `object`. A Dictionary or Array is read as a
    // map or list: elements that are accessors are kept, others are wrapped.
    // Nil gives an accessor over nothing.
    static WFMConfigPropertyAccessPtr accessWithObject(const plat::Value& object);
    static WFMConfigPropertyAccessPtr accessWithDictionary(WFMConfigPropertyDictionary map);
    static WFMConfigPropertyAccessPtr accessWithArray(WFMConfigPropertyArray list);
    static WFMConfigPropertyAccessPtr initWithObject(const plat::Value& object) { return accessWithObject(object); }
    // The shared accessor over nothing, made once per process.
    static const WFMConfigPropertyAccessPtr& nilAccess();

    // The wrapped value unchanged: a scalar, a Dictionary or Array whose
    // elements are accessor objects, or Nil.
    plat::Value originObject() const;
    bool isNothing() const { return kind_ == Kind::Nothing; }

    std::optional<std::string> toString() const;
    std::string toString(std::string_view defaultValue) const;
    bool toBool() const { return toBool(false); }
    bool toBool(bool defaultValue) const;
    std::int64_t toInteger() const { return toInteger(0); }
    std::int64_t toInteger(std::int64_t defaultValue) const;
    std::optional<WFMConfigPropertyArray> toArray() const;
    WFMConfigPropertyArray toArray(const WFMConfigPropertyArray& defaultValue) const;
    plat::Array toOriginArray(const plat::Array& defaultValue) const;
    std::optional<WFMConfigPropertyDictionary> toDictionary() const;
    WFMConfigPropertyDictionary toDictionary(const WFMConfigPropertyDictionary& defaultValue) const;
    plat::Dictionary toOriginDictionary(const plat::Dictionary& defaultValue) const;
    std::shared_ptr<WFMPageUri> toPage() const { return toPage(nullptr); }
    std::shared_ptr<WFMPageUri> toPage(std::shared_ptr<WFMPageUri> defaultValue) const;
    std::shared_ptr<plat::Image> toImage() const { return toImage(nullptr); }
    std::shared_ptr<plat::Image> toImage(std::shared_ptr<plat::Image> defaultValue) const;
    std::optional<plat::Color> toColor() const;
    std::optional<plat::Color> toColor(std::optional<plat::Color> defaultValue) const;

    // The element at `index` of a list, read as a map, then its member `key`;
    // the empty accessor when any step finds nothing.
    WFMConfigPropertyAccessPtr toAccessWithKey(std::string_view key, std::int64_t index) const;

    // Plain values all the way down; none for an empty or absent input, and
    // members or elements that unwrap to none are left out.
    static std::optional<plat::Dictionary> originConfigPropertyDictionaryFromConfigPropertyAccess(
        const WFMConfigPropertyDictionary* map);
    static std::optional<plat::Array> originConfigPropertyArrayFromConfigPropertyAccess(
        const WFMConfigPropertyArray* list);

    std::string description() const override;

private:
    enum class Kind { Nothing, Scalar, Map, List };
    WFMConfigPropertyAccess() = default;
    // The string when the wrapped value is a non-blank string.
    const std::string* usableText() const;

    Kind kind_ = Kind::Nothing;
    plat::Value scalar_;
    WFMConfigPropertyDictionary map_;
    WFMConfigPropertyArray list_;
};

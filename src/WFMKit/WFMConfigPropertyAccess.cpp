#include "WFMKit/WFMConfigPropertyAccess.h"

#include "WFMKit/UIColor+WFMKitHelper.h"
#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMSkin.h"
#include "MUPFoundationUtils/NSString+MUPHelper.h"

namespace {

// The component whose skin holds the images named in configuration values.
constexpr const char* kMainComponentId = "com.qj.tidewell.weftmill.main_component";

WFMConfigPropertyAccessPtr elementAccess(const plat::Value& element) {
    if (auto access = element.asObjectOf<WFMConfigPropertyAccess>()) {
        return access;
    }
    return WFMConfigPropertyAccess::accessWithObject(element);
}

}  // namespace

WFMConfigPropertyAccessPtr WFMConfigPropertyAccess::accessWithObject(const plat::Value& object) {
    if (auto access = object.asObjectOf<WFMConfigPropertyAccess>()) {
        return access;
    }
    if (const auto* map = object.getDictionary()) {
        WFMConfigPropertyDictionary converted;
        for (const auto& [key, value] : *map) {
            converted.emplace(key, elementAccess(value));
        }
        return accessWithDictionary(std::move(converted));
    }
    if (const auto* list = object.getArray()) {
        WFMConfigPropertyArray converted;
        converted.reserve(list->size());
        for (const auto& value : *list) {
            converted.push_back(elementAccess(value));
        }
        return accessWithArray(std::move(converted));
    }
    WFMConfigPropertyAccessPtr access(new WFMConfigPropertyAccess());
    if (!object.isNil()) {
        access->kind_ = Kind::Scalar;
        access->scalar_ = object;
    }
    return access;
}

WFMConfigPropertyAccessPtr WFMConfigPropertyAccess::accessWithDictionary(WFMConfigPropertyDictionary map) {
    WFMConfigPropertyAccessPtr access(new WFMConfigPropertyAccess());
    access->kind_ = Kind::Map;
    for (auto& [key, value] : map) {
        if (!value) {
            value = nilAccess();
        }
    }
    access->map_ = std::move(map);
    return access;
}

WFMConfigPropertyAccessPtr WFMConfigPropertyAccess::accessWithArray(WFMConfigPropertyArray list) {
    WFMConfigPropertyAccessPtr access(new WFMConfigPropertyAccess());
    access->kind_ = Kind::List;
    for (auto& value : list) {
        if (!value) {
            value = nilAccess();
        }
    }
    access->list_ = std::move(list);
    return access;
}

const WFMConfigPropertyAccessPtr& WFMConfigPropertyAccess::nilAccess() {
    static const WFMConfigPropertyAccessPtr shared(new WFMConfigPropertyAccess());
    return shared;
}

plat::Value WFMConfigPropertyAccess::originObject() const {
    switch (kind_) {
        case Kind::Nothing: return {};
        case Kind::Scalar: return scalar_;
        case Kind::Map: {
            std::vector<plat::Dictionary::Entry> entries;
            entries.reserve(map_.size());
            for (const auto& [key, value] : map_) {
                entries.emplace_back(key, plat::Value(value));
            }
            return plat::Dictionary::fromEntries(std::move(entries));
        }
        case Kind::List: {
            plat::Array list;
            list.reserve(list_.size());
            for (const auto& value : list_) {
                list.emplace_back(value);
            }
            return list;
        }
    }
    return {};
}

const std::string* WFMConfigPropertyAccess::usableText() const {
    if (kind_ != Kind::Scalar || mup_stringIsEmpty(scalar_)) {
        return nullptr;
    }
    return scalar_.getString();
}

std::optional<std::string> WFMConfigPropertyAccess::toString() const {
    switch (kind_) {
        case Kind::Nothing: return std::nullopt;
        case Kind::Scalar:
            if (scalar_.isString()) {
                if (const auto* text = usableText()) {
                    return *text;
                }
                return std::nullopt;
            }
            return scalar_.isNull() ? std::string("<null>") : scalar_.asString();
        case Kind::Map:
        case Kind::List: return description();
    }
    return std::nullopt;
}

std::string WFMConfigPropertyAccess::toString(std::string_view defaultValue) const {
    auto text = toString();
    return text ? std::move(*text) : std::string(defaultValue);
}

bool WFMConfigPropertyAccess::toBool(bool defaultValue) const {
    if (usableText() || (kind_ == Kind::Scalar && scalar_.isNumber())) {
        return scalar_.asBool(false);
    }
    return defaultValue;
}

std::int64_t WFMConfigPropertyAccess::toInteger(std::int64_t defaultValue) const {
    if (usableText() || (kind_ == Kind::Scalar && scalar_.isNumber())) {
        return scalar_.asInt(0);
    }
    return defaultValue;
}

std::optional<WFMConfigPropertyArray> WFMConfigPropertyAccess::toArray() const {
    if (kind_ != Kind::List) {
        return std::nullopt;
    }
    return list_;
}

WFMConfigPropertyArray WFMConfigPropertyAccess::toArray(const WFMConfigPropertyArray& defaultValue) const {
    return kind_ == Kind::List ? list_ : defaultValue;
}

plat::Array WFMConfigPropertyAccess::toOriginArray(const plat::Array& defaultValue) const {
    if (kind_ != Kind::List) {
        return defaultValue;
    }
    auto plain = originConfigPropertyArrayFromConfigPropertyAccess(&list_);
    return plain ? std::move(*plain) : defaultValue;
}

std::optional<WFMConfigPropertyDictionary> WFMConfigPropertyAccess::toDictionary() const {
    if (kind_ != Kind::Map) {
        return std::nullopt;
    }
    return map_;
}

WFMConfigPropertyDictionary WFMConfigPropertyAccess::toDictionary(
    const WFMConfigPropertyDictionary& defaultValue) const {
    return kind_ == Kind::Map ? map_ : defaultValue;
}

plat::Dictionary WFMConfigPropertyAccess::toOriginDictionary(const plat::Dictionary& defaultValue) const {
    if (kind_ != Kind::Map) {
        return defaultValue;
    }
    auto plain = originConfigPropertyDictionaryFromConfigPropertyAccess(&map_);
    return plain ? std::move(*plain) : defaultValue;
}

std::shared_ptr<WFMPageUri> WFMConfigPropertyAccess::toPage(std::shared_ptr<WFMPageUri> defaultValue) const {
    const auto* text = usableText();
    return text ? WFMPageUri::initWithURL(*text) : defaultValue;
}

std::shared_ptr<plat::Image> WFMConfigPropertyAccess::toImage(std::shared_ptr<plat::Image> defaultValue) const {
    const auto* text = usableText();
    return text ? WFMSkin::imageNamed(*text, std::string_view(kMainComponentId)) : defaultValue;
}

std::optional<plat::Color> WFMConfigPropertyAccess::toColor() const { return toColor(std::nullopt); }

std::optional<plat::Color> WFMConfigPropertyAccess::toColor(std::optional<plat::Color> defaultValue) const {
    const auto* text = usableText();
    return text ? wfm_colorWithHexString(*text) : defaultValue;
}

WFMConfigPropertyAccessPtr WFMConfigPropertyAccess::toAccessWithKey(std::string_view key, std::int64_t index) const {
    if (mup_stringIsEmpty(plat::Value(key)) || kind_ != Kind::List) {
        return nilAccess();
    }
    if (index < 0 || static_cast<std::uint64_t>(index) >= list_.size()) {
        return nilAccess();
    }
    const auto& element = list_[static_cast<std::size_t>(index)];
    if (element->kind_ != Kind::Map) {
        return nilAccess();
    }
    const auto it = element->map_.find(key);
    return it == element->map_.end() ? nilAccess() : it->second;
}

namespace {

// The plain form of one accessor's value; Nil when it unwraps to none.
plat::Value unwrap(const WFMConfigPropertyAccess& access) {
    const plat::Value origin = access.originObject();
    if (origin.isDictionary()) {
        auto map = access.toDictionary();
        auto plain = WFMConfigPropertyAccess::originConfigPropertyDictionaryFromConfigPropertyAccess(&*map);
        return plain ? plat::Value(std::move(*plain)) : plat::Value();
    }
    if (origin.isArray()) {
        auto list = access.toArray();
        auto plain = WFMConfigPropertyAccess::originConfigPropertyArrayFromConfigPropertyAccess(&*list);
        return plain ? plat::Value(std::move(*plain)) : plat::Value();
    }
    return origin;
}

}  // namespace

std::optional<plat::Dictionary> WFMConfigPropertyAccess::originConfigPropertyDictionaryFromConfigPropertyAccess(
    const WFMConfigPropertyDictionary* map) {
    if (!map || map->empty()) {
        return std::nullopt;
    }
    std::vector<plat::Dictionary::Entry> entries;
    entries.reserve(map->size());
    for (const auto& [key, access] : *map) {
        plat::Value plain = unwrap(*access);
        if (!plain.isNil()) {
            entries.emplace_back(key, std::move(plain));
        }
    }
    return plat::Dictionary::fromEntries(std::move(entries));
}

std::optional<plat::Array> WFMConfigPropertyAccess::originConfigPropertyArrayFromConfigPropertyAccess(
    const WFMConfigPropertyArray* list) {
    if (!list || list->empty()) {
        return std::nullopt;
    }
    plat::Array plain;
    plain.reserve(list->size());
    for (const auto& access : *list) {
        plat::Value value = unwrap(*access);
        if (!value.isNil()) {
            plain.push_back(std::move(value));
        }
    }
    return plain;
}

std::string WFMConfigPropertyAccess::description() const {
    switch (kind_) {
        case Kind::Nothing: return "(null)";
        case Kind::Scalar: return scalar_.description();
        case Kind::Map: {
            auto plain = originConfigPropertyDictionaryFromConfigPropertyAccess(&map_);
            return plat::Value(plain.value_or(plat::Dictionary())).description();
        }
        case Kind::List: {
            auto plain = originConfigPropertyArrayFromConfigPropertyAccess(&list_);
            return plat::Value(plain.value_or(plat::Array())).description();
        }
    }
    return {};
}

#include "WFMKit/WFMConfigBean.h"

#include <limits>

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/WFMProtocolUtils.h"

namespace {

bool isBlank(std::string_view text) { return mup_stringIsEmpty(plat::Value(text)); }

// The property object of an entry: its "properties" member when present.
const plat::Value& propertyObjectOf(const plat::Value& entry) {
    const plat::Value& properties = entry["properties"];
    return properties.isNil() ? entry : properties;
}

// One converted member or element: an accessor, or none for an object or
// array that converts to none.
WFMConfigPropertyAccessPtr convertedAccess(const plat::Value& value) {
    if (value.isDictionary()) {
        auto map = WFMConfigBean::configPropertyAccessDictionaryPropertiesFromProperties(value);
        return map ? WFMConfigPropertyAccess::accessWithDictionary(std::move(*map)) : nullptr;
    }
    if (value.isArray()) {
        auto list = WFMConfigBean::configPropertyAccessArrayPropertiesFromProperties(value);
        return list ? WFMConfigPropertyAccess::accessWithArray(std::move(*list)) : nullptr;
    }
    return WFMConfigPropertyAccess::accessWithObject(value);
}

}  // namespace

std::shared_ptr<WFMConfigBean> WFMConfigBean::initWithConfigId(std::optional<std::string> configId,
                                                               const plat::Value& datas) {
    return makeBean<WFMConfigBean>(std::move(configId), datas);
}

std::optional<std::string> WFMConfigBean::componentIdOfEntry(const plat::Value& entry) {
    const plat::Value& component = entry["component"];
    const std::string* nameSpace = component["namespace"].getString();
    const std::string* name = component["name"].getString();
    if (!nameSpace || !name) {
        return std::nullopt;
    }
    return WFMProtocolUtils::getComId(*nameSpace, *name);
}

bool WFMConfigBean::setUp(std::optional<std::string> configId, const plat::Value& datas) {
    configId_ = configId ? std::move(configId) : componentIdOfEntry(datas);
    rawData_ = datas;
    parseConfigWithDatas(datas);
    logMaybeInvalid();
    return !invalid_;
}

void WFMConfigBean::parseConfigWithDatas(const plat::Value& datas) {
    const plat::Value& properties = propertyObjectOf(datas);
    if (!properties.isDictionary()) {
        invalid_ = true;
        return;
    }
    propertyDictionary_ = configPropertyAccessDictionaryPropertiesFromProperties(properties);
}

void WFMConfigBean::logMaybeInvalid() const {
    if (invalid_) {
        MUPLogError("config id：%@ %@为null或不是一个map", configId_ ? plat::Value(*configId_) : plat::Value(),
                    "properties");
    }
}

WFMConfigPropertyAccessPtr WFMConfigBean::getPropertyWithKey(std::string_view key) const {
    if (invalid_ || isBlank(key) || !propertyDictionary_) {
        return WFMConfigPropertyAccess::nilAccess();
    }
    const auto it = propertyDictionary_->find(key);
    return it == propertyDictionary_->end() ? WFMConfigPropertyAccess::nilAccess() : it->second;
}

WFMConfigPropertyAccessPtr WFMConfigBean::getPropertyWithKey(std::string_view key, std::string_view group) const {
    return getPropertyWithKey(key, 0, group);
}

WFMConfigPropertyAccessPtr WFMConfigBean::getPropertyWithKey(std::string_view key, std::uint64_t index,
                                                             std::string_view group) const {
    if (invalid_ || isBlank(key) || isBlank(group)) {
        return WFMConfigPropertyAccess::nilAccess();
    }
    const auto list = getPropertyWithKey(group)->toArray();
    if (!list || index >= list->size()) {
        return WFMConfigPropertyAccess::nilAccess();
    }
    const auto map = (*list)[static_cast<std::size_t>(index)]->toDictionary();
    if (!map) {
        return WFMConfigPropertyAccess::nilAccess();
    }
    const auto it = map->find(key);
    return it == map->end() ? WFMConfigPropertyAccess::nilAccess() : it->second;
}

std::int64_t WFMConfigBean::getGroupItemCountWithGroup(std::string_view group) const {
    if (invalid_ || isBlank(group)) {
        return std::numeric_limits<std::int64_t>::max();
    }
    const auto list = getPropertyWithKey(group)->toArray();
    return list ? static_cast<std::int64_t>(list->size()) : std::numeric_limits<std::int64_t>::max();
}

std::optional<WFMConfigPropertyDictionary> WFMConfigBean::getAllSingleProperty() const {
    if (invalid_ || !propertyDictionary_) {
        return std::nullopt;
    }
    WFMConfigPropertyDictionary strings;
    for (const auto& [key, access] : *propertyDictionary_) {
        if (access->originObject().isString()) {
            strings.emplace(key, access);
        }
    }
    if (strings.empty()) {
        return std::nullopt;
    }
    return strings;
}

plat::Value WFMConfigBean::getAllRawProperty() const { return propertyObjectOf(rawData_); }

std::optional<WFMConfigPropertyDictionary> WFMConfigBean::configPropertyAccessDictionaryPropertiesFromProperties(
    const plat::Value& properties) {
    const plat::Dictionary* object = properties.getDictionary();
    if (!object || object->empty()) {
        return std::nullopt;
    }
    WFMConfigPropertyDictionary converted;
    for (const auto& [key, value] : *object) {
        if (auto access = convertedAccess(value)) {
            converted.emplace(key, std::move(access));
        }
    }
    return converted;
}

std::optional<WFMConfigPropertyArray> WFMConfigBean::configPropertyAccessArrayPropertiesFromProperties(
    const plat::Value& properties) {
    const plat::Array* array = properties.getArray();
    if (!array || array->empty()) {
        return std::nullopt;
    }
    WFMConfigPropertyArray converted;
    converted.reserve(array->size());
    for (const auto& value : *array) {
        if (auto access = convertedAccess(value)) {
            converted.push_back(std::move(access));
        }
    }
    return converted;
}

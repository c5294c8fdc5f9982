#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "WFMKit/WFMConfigPropertyAccess.h"
#include "plat/Object.h"
#include "plat/Value.h"

// A named property set read from one entry of a configuration file. The
// property object is the entry's "properties" member when present, else the
// entry itself; it must be a JSON object, otherwise the bean is not made and
// an error record names the config id. Every property is held as a
// WFMConfigPropertyAccess; empty objects and arrays are dropped on the way
// in, at every depth.
//
// Thread safety: made once while the configuration is read, then read-only
// and safe to read from any thread.
class WFMConfigBean : public plat::Object {
public:
    // None when the entry's property object is not a JSON object. Without a
    // config id, the component id of the entry's "component" is used.
    static std::shared_ptr<WFMConfigBean> initWithConfigId(std::optional<std::string> configId,
                                                           const plat::Value& datas);

    // The component id of an entry's "component" member ({"namespace", "name"}).
    static std::optional<std::string> componentIdOfEntry(const plat::Value& entry);

    const std::optional<std::string>& getConfigId() const { return configId_; }
    // The entry's "template" member as read (Nil when missing).
    plat::Value getTemplate() const { return rawData_["template"]; }

    // The empty accessor when the key is blank or absent.
    WFMConfigPropertyAccessPtr getPropertyWithKey(std::string_view key) const;
    // The key inside element 0 of the group's list.
    WFMConfigPropertyAccessPtr getPropertyWithKey(std::string_view key, std::string_view group) const;
    // The key inside element `index` of the group's list; the empty accessor
    // unless key and group are not blank, the group holds a list longer than
    // `index` whose element is a map holding the key.
    WFMConfigPropertyAccessPtr getPropertyWithKey(std::string_view key, std::uint64_t index,
                                                  std::string_view group) const;
    // The length of the group's list; INT64_MAX when the group name is blank
    // or the group holds no list.
    std::int64_t getGroupItemCountWithGroup(std::string_view group) const;
    // The properties whose value is a string; none when no property is one.
    std::optional<WFMConfigPropertyDictionary> getAllSingleProperty() const;
    // None when the property object was empty.
    const std::optional<WFMConfigPropertyDictionary>& getAllProperty() const { return propertyDictionary_; }
    // The entry's "properties" member when present, else the whole entry.
    virtual plat::Value getAllRawProperty() const;

    // The conversion of a JSON object or array into accessors: none for an
    // absent or empty input; members and elements that convert to none are
    // left out.
    static std::optional<WFMConfigPropertyDictionary> configPropertyAccessDictionaryPropertiesFromProperties(
        const plat::Value& properties);
    static std::optional<WFMConfigPropertyArray> configPropertyAccessArrayPropertiesFromProperties(
        const plat::Value& properties);

    bool invalid() const { return invalid_; }
    const plat::Value& rawData() const { return rawData_; }

protected:
    WFMConfigBean() = default;

    // Makes a bean of class T (which befriends WFMConfigBean); none when invalid.
    template <class T>
    static std::shared_ptr<T> makeBean(std::optional<std::string> configId, const plat::Value& datas) {
        std::shared_ptr<T> bean(new T());
        if (!bean->setUp(std::move(configId), datas)) {
            return nullptr;
        }
        return bean;
    }

    // Fills the properties from the entry or marks the bean invalid.
    virtual void parseConfigWithDatas(const plat::Value& datas);
    void logMaybeInvalid() const;

    void setPropertyDictionary(std::optional<WFMConfigPropertyDictionary> properties) {
        propertyDictionary_ = std::move(properties);
    }
    void setInvalid(bool invalid) { invalid_ = invalid; }

private:
    bool setUp(std::optional<std::string> configId, const plat::Value& datas);

    std::optional<std::string> configId_;
    std::optional<WFMConfigPropertyDictionary> propertyDictionary_;
    plat::Value rawData_;
    bool invalid_ = false;
};

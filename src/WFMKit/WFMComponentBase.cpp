#include "WFMKit/WFMComponentBase.h"

#include <filesystem>
#include <system_error>

#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/NSBundle+MUPSandbox.h"
#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "WFMKit/WFMConfigManager.h"
#include "WFMKit/WFMI18n.h"
#include "WFMKit/WFMKitHelper.h"
#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMSkin.h"
#include "WFMKit/WFMWeftmill.h"
#include "plat/Image.h"

WFMComponentBase::WFMComponentBase() : json_(WFMConfigPropertyDictionary()) {}

WFMComponentBase::~WFMComponentBase() = default;

// ---- Configuration -------------------------------------------------------------

WFMConfigPropertyAccessPtr WFMComponentBase::configuredProperty(std::optional<std::string_view> key) const {
    if (!key) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    if (!properties_) {
        return nullptr;
    }
    const auto found = properties_->find(*key);
    return found == properties_->end() ? nullptr : found->second;
}

WFMConfigPropertyAccessPtr WFMComponentBase::getPropertyWithKey(std::optional<std::string_view> key) const {
    auto property = configuredProperty(key);
    return property ? property : WFMConfigPropertyAccess::nilAccess();
}

WFMConfigPropertyAccessPtr WFMComponentBase::getPropertyWithKey(std::string_view key, std::uint64_t index,
                                                                std::string_view group) const {
    const auto groupProperty = configuredProperty(group);
    if (!groupProperty) {
        return WFMConfigPropertyAccess::nilAccess();
    }
    auto item = groupProperty->toAccessWithKey(key, static_cast<std::int64_t>(index));
    return item ? item : WFMConfigPropertyAccess::nilAccess();
}

std::optional<std::string> WFMComponentBase::getId() const {
    std::lock_guard lock(mutex_);
    return componentBaseId_;
}

void WFMComponentBase::setId(std::optional<std::string> componentId) {
    std::lock_guard lock(mutex_);
    componentBaseId_ = std::move(componentId);
}

std::optional<WFMConfigPropertyDictionary> WFMComponentBase::json() const {
    std::lock_guard lock(mutex_);
    return json_;
}

void WFMComponentBase::setJson(std::optional<WFMConfigPropertyDictionary> json) {
    std::lock_guard lock(mutex_);
    json_ = std::move(json);
}

std::optional<WFMConfigPropertyDictionary> WFMComponentBase::properties() const {
    std::lock_guard lock(mutex_);
    return properties_;
}

void WFMComponentBase::setProperties(std::optional<WFMConfigPropertyDictionary> properties) {
    std::lock_guard lock(mutex_);
    properties_ = std::move(properties);
}

// ---- Events --------------------------------------------------------------------

std::string WFMComponentBase::responeMethodNameWithMethodName(std::string_view methodName) {
    std::string name(methodName);
    if (name.find("param:") != std::string::npos) {
        return name;
    }
    if (name.empty() || name.back() != ':') {
        name += ':';
    }
    return name + "param:";
}

plat::Value WFMComponentBase::receiveEvent(const plat::Value& caller, std::string_view methodName,
                                           const plat::Dictionary& param) {
    if (mup_stringIsEmpty(plat::Value(methodName))) {
        return {};
    }
    const auto answer = plat::ClassRegistry::shared().invoke(*this, responeMethodNameWithMethodName(methodName),
                                                             {caller, plat::Value(param)});
    return answer.value_or(plat::Value());
}

plat::Value WFMComponentBase::receiveEvent(const plat::Value& caller, std::string_view eventName,
                                           std::string_view methodName, const plat::Dictionary& param) {
    if (mup_stringIsEmpty(plat::Value(methodName))) {
        return {};
    }
    const std::string selector = responeMethodNameWithMethodName(methodName);
    if (!plat::ClassRegistry::shared().respondsToSelector(*this, selector)) {
        MUPLogError("【%@】接收到事件【%@】,却无法响应方法【%@】", className(), std::string(eventName), selector);
    }
    return receiveEvent(caller, methodName, param);
}

void WFMComponentBase::triggerEvent(const plat::Value& caller, const std::string& eventName,
                                    const plat::Dictionary& param) {
    WFMWeftmill::instance()->triggerEvent(caller, eventName, param);
}

void WFMComponentBase::triggerEventAsync(const plat::Value& caller, const std::string& eventName,
                                         const plat::Dictionary& param) {
    WFMWeftmill::instance()->triggerEventAsync(caller, eventName, param);
}

plat::Value WFMComponentBase::triggerEventSync(const plat::Value& caller, const std::string& eventName,
                                               const plat::Dictionary& param) {
    return WFMWeftmill::instance()->triggerEventSync(caller, eventName, param);
}

// ---- Configuration beans and directories ---------------------------------------

std::int64_t WFMComponentBase::getEnvironmnent() { return WFMWeftmill::getEnvironmnent(); }

std::shared_ptr<WFMConfigBean> WFMComponentBase::getPagesConfigBean() const {
    const auto id = getId();
    return id ? WFMConfigManager::sharedManager()->getPagesConfigBeanWithConfigId(*id) : nullptr;
}

std::shared_ptr<WFMConfigServiceBean> WFMComponentBase::getServiceConfigBean() const {
    const auto id = getId();
    return id ? WFMConfigManager::sharedManager()->getServiceConfigBeanWithConfigId(*id) : nullptr;
}

std::shared_ptr<WFMSandbox> WFMComponentBase::dataDirectorySanboxWithUniqueUserName(
    const std::optional<std::string>& uniqueUserName) {
    return WFMSandbox::sandboxWithComponentId(getId(), uniqueUserName);
}

std::string WFMComponentBase::getDataDirectory() const {
    const auto id = getId();
    const std::filesystem::path path =
        std::filesystem::path(mup_documentsDirectory()) /
        WFMKitHelper::getDataDirectoryWithComponentID(id ? std::optional<std::string_view>(*id) : std::nullopt);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return path.string();
}

// ---- Skin and strings ----------------------------------------------------------

std::shared_ptr<plat::Image> WFMComponentBase::imageNamed(std::string_view name) const {
    return WFMSkin::imageNamed(name, getId().value_or(""));
}

std::optional<plat::Color> WFMComponentBase::colorWithKey(std::string_view key) const {
    return WFMSkin::colorWithKey(key, getId().value_or(""));
}

std::string WFMComponentBase::localizedStringWithKey(std::string_view key) const {
    return WFMI18n::localizedStringWithKey(key, std::string_view(getId().value_or("")));
}

// ---- Older typed getters -------------------------------------------------------

std::optional<std::string> WFMComponentBase::getProperty(std::optional<std::string_view> key) const {
    return getProperty(key, std::nullopt);
}

std::optional<std::string> WFMComponentBase::getProperty(std::optional<std::string_view> key,
                                                         std::optional<std::string_view> defaultValue) const {
    const auto property = configuredProperty(key);
    const auto fallback = defaultValue ? std::optional<std::string>(*defaultValue) : std::nullopt;
    if (!property) {
        return fallback;
    }
    auto text = property->toString();
    return text ? text : fallback;
}

bool WFMComponentBase::getPropertyBool(std::optional<std::string_view> key, bool defaultValue) const {
    const auto property = configuredProperty(key);
    return property ? property->toBool(defaultValue) : defaultValue;
}

std::int64_t WFMComponentBase::getPropertyInt(std::optional<std::string_view> key, std::int64_t defaultValue) const {
    const auto property = configuredProperty(key);
    return property ? property->toInteger(defaultValue) : defaultValue;
}

std::shared_ptr<WFMPageUri> WFMComponentBase::getPropertyPageUri(std::optional<std::string_view> key,
                                                                 std::shared_ptr<WFMPageUri> defaultValue) const {
    const auto property = configuredProperty(key);
    return property ? property->toPage(std::move(defaultValue)) : defaultValue;
}

std::shared_ptr<plat::Image> WFMComponentBase::getPropertyImage(std::optional<std::string_view> key,
                                                                std::shared_ptr<plat::Image> defaultValue) const {
    const auto property = configuredProperty(key);
    return property ? property->toImage(std::move(defaultValue)) : defaultValue;
}

std::optional<plat::Color> WFMComponentBase::getPropertyColor(std::optional<std::string_view> key,
                                                              std::optional<plat::Color> defaultValue) const {
    const auto property = configuredProperty(key);
    return property ? property->toColor(defaultValue) : defaultValue;
}

WFMConfigPropertyArray WFMComponentBase::getPropertyArray(std::optional<std::string_view> key,
                                                          const WFMConfigPropertyArray& defaultValue) const {
    const auto property = configuredProperty(key);
    return property ? property->toArray(defaultValue) : defaultValue;
}

#include "WFMKit/WFMConfigAppBeanManager.h"

#include "WFMKit/NSBundle+WFMKitHelper.h"
#include "plat/Bundle.h"

std::shared_ptr<WFMConfigAppBeanManager> WFMConfigAppBeanManager::make() {
    return std::shared_ptr<WFMConfigAppBeanManager>(new WFMConfigAppBeanManager());
}

std::optional<std::string> WFMConfigAppBeanManager::configDirectory() const {
    const auto bundle = wfm_bundle();
    return bundle ? wfm_weftMillDirectory(*bundle) : std::nullopt;
}

void WFMConfigAppBeanManager::parse() {
    const std::string configId = fileFullPath();
    parseOnce([&configId](const plat::Value& json, BeanMap& beans) {
        if (auto bean = WFMConfigAppBean::initWithConfigId(configId, json)) {
            beans.insert_or_assign(configId, std::move(bean));
        }
    });
}

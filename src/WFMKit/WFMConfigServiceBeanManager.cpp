#include "WFMKit/WFMConfigServiceBeanManager.h"

#include "WFMKit/NSBundle+WFMKitHelper.h"
#include "WFMKit/WFMConfigSharedReaders.h"
#include "plat/Bundle.h"

std::shared_ptr<WFMConfigServiceBeanManager> WFMConfigServiceBeanManager::sharedManager() {
    return WFMConfigSharedReaders::service();
}

std::shared_ptr<WFMConfigServiceBeanManager> WFMConfigServiceBeanManager::make() {
    return std::shared_ptr<WFMConfigServiceBeanManager>(new WFMConfigServiceBeanManager());
}

std::optional<std::string> WFMConfigServiceBeanManager::configDirectory() const {
    const auto bundle = wfm_bundle();
    return bundle ? wfm_weftMillDirectory(*bundle) : std::nullopt;
}

void WFMConfigServiceBeanManager::parse() {
    parseOnce([](const plat::Value& json, BeanMap& beans) {
        const plat::Array* elements = json.getArray();
        if (!elements) {
            return;
        }
        for (const auto& element : *elements) {
            const auto componentId = WFMConfigBean::componentIdOfEntry(element);
            if (!componentId) {
                continue;
            }
            if (auto bean = WFMConfigServiceBean::initWithConfigId(componentId, element)) {
                bean->setNameSpace(std::string(element["component"]["namespace"].stringView()));
                bean->setName(std::string(element["component"]["name"].stringView()));
                beans.insert_or_assign(*componentId, std::move(bean));
            }
        }
    });
}

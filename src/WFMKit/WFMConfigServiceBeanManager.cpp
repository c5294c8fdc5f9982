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

void WFMConfigServiceBeanManager::parse() { parseComponentEntries<WFMConfigServiceBean>(); }

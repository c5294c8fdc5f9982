#include "WFMKit/WFMConfigBeanManager.h"

#include "WFMKit/WFMConfigManager.h"
#include "WFMKit/WFMConfigSharedReaders.h"

std::shared_ptr<WFMConfigBeanManager> WFMConfigBeanManager::sharedConfigManager() {
    return WFMConfigSharedReaders::beanManager();
}

std::shared_ptr<WFMConfigBean> WFMConfigBeanManager::getConfigBeanWithConfigId(std::string_view configId) const {
    return WFMConfigManager::sharedManager()->getPagesConfigBeanWithConfigId(configId);
}

std::optional<std::vector<std::string>> WFMConfigBeanManager::getAllPageIds() const {
    return WFMConfigManager::sharedManager()->getAllPageIds();
}

std::optional<std::vector<std::string>> WFMConfigBeanManager::getPageIdsWithComponentId(
    std::string_view componentId, std::string_view pageName) const {
    return WFMConfigManager::sharedManager()->getPageIdsWithComponentId(componentId, pageName);
}

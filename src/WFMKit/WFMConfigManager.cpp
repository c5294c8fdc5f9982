#include "WFMKit/WFMConfigManager.h"

#include "WFMKit/WFMConfigSharedReaders.h"

WFMConfigManager::WFMConfigManager() {
    pageConfigBean_ = WFMConfigPagesBeanManager::make();
    pageConfigBean_->parse();
    serviceConfigBean_ = WFMConfigServiceBeanManager::sharedManager();
    serviceConfigBean_->parse();
    appConfigBean_ = WFMConfigAppBeanManager::make();
    appConfigBean_->parse();
    announceConfigBean_ = WFMConfigAnnounceBeanManager::sharedManager();
    announceConfigBean_->parse();
    componentConfigBean_ = WFMComponentConfigBeanManager::init();
}

std::shared_ptr<WFMConfigManager> WFMConfigManager::sharedManager() { return WFMConfigSharedReaders::configManager(); }

void WFMConfigManager::resetConfigBean() {
    pageConfigBean_->resetConfigBean();
    serviceConfigBean_->resetConfigBean();
    appConfigBean_->resetConfigBean();
    componentConfigBean_->resetConfigBean();
}

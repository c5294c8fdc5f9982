#include "WFMKit/WFMComponentConfigBeanManager.h"

#include "WFMKit/NSBundle+WFMKitHelper.h"
#include "WFMKit/WFMConfigAnnounceBeanManager.h"
#include "WFMKit/WFMConfigSharedReaders.h"
#include "plat/Bundle.h"

std::shared_ptr<WFMComponentConfigBeanManager> WFMComponentConfigBeanManager::sharedConfigManager() {
    return WFMConfigSharedReaders::components();
}

std::shared_ptr<WFMComponentConfigBeanManager> WFMComponentConfigBeanManager::init() {
    std::shared_ptr<WFMComponentConfigBeanManager> reader(new WFMComponentConfigBeanManager());
    reader->parse();
    return reader;
}

std::optional<std::string> WFMComponentConfigBeanManager::configDirectory() const {
    const auto bundle = wfm_bundle();
    return bundle ? wfm_mainDirectory(*bundle) : std::nullopt;
}

void WFMComponentConfigBeanManager::parse() { parseComponentEntries<WFMConfigComponentBean>(); }

void WFMComponentConfigBeanManager::resetConfigBean() {
    clearParseFlag();
    parse();
}

std::optional<WFMHandlerEventInfos> WFMComponentConfigBeanManager::getEventHandlersWithComponentId(
    std::string_view componentId) const {
    const auto bean = getComponentBeanWithConfigId(componentId);
    if (!bean) {
        return std::nullopt;
    }
    return bean->getEventHandlers();
}

WFMComponentEntries WFMComponentConfigBeanManager::getComponentEntries() {
    std::lock_guard lock(entriesMutex_);
    if (componentEntrys_) {
        return *componentEntrys_;
    }
    parse();
    const auto announcements = WFMConfigAnnounceBeanManager::sharedManager();
    WFMComponentEntries entries;
    if (const auto all = getAllConfigBean()) {
        for (const auto& [componentId, bean] : *all) {
            const auto component = std::static_pointer_cast<WFMConfigComponentBean>(bean);
            const auto native = announcements->getNativeConfigBeanWithConfigId(componentId);
            entries.push_back(WFMComponentEntry::initWithNameSpace(
                component->nameSpace(), component->name(), std::nullopt,
                native ? native->componentEntryClass() : std::nullopt, component->getAllProperty(),
                component->getOriginProperties(), component->getEventHandlers()));
        }
    }
    componentEntrys_ = std::move(entries);
    return *componentEntrys_;
}

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WFMKit/WFMComponentConfigBeanManager.h"
#include "WFMKit/WFMConfigAnnounceBeanManager.h"
#include "WFMKit/WFMConfigAppBeanManager.h"
#include "WFMKit/WFMConfigPagesBeanManager.h"
#include "WFMKit/WFMConfigServiceBeanManager.h"
#include "plat/Object.h"

// The configuration of the application, read from the bundle folder
// "weft_mill" when the shared manager is first made, in this order:
// "pages.json" (language folder), "service.json", "config.json",
// "announce.json" (folder "app"), "build.json" (language folder). The
// service file comes before the announcements, whose hosts may name service
// properties.
//
// Thread safety: made on the main thread at start-up; afterwards look-ups
// may run on any thread. A reset re-reads the pages and components of the
// language folder in force (the component entries stay as first built).
class WFMConfigManager : public plat::Object {
public:
    static std::shared_ptr<WFMConfigManager> sharedManager();

    std::optional<std::vector<std::string>> getAllPageIds() const { return pageConfigBean_->getAllPageIds(); }
    std::optional<std::vector<std::string>> getPageIdsWithComponentId(std::string_view componentId,
                                                                      std::string_view pageName) const {
        return pageConfigBean_->getPageIdsWithComponentId(componentId, pageName);
    }
    std::shared_ptr<WFMConfigBean> getPagesConfigBeanWithConfigId(std::string_view configId) const {
        return pageConfigBean_->getConfigBeanWithConfigId(configId);
    }
    std::shared_ptr<WFMConfigAppBean> getAppConfigBean() const { return appConfigBean_->getAppConfigBean(); }
    std::shared_ptr<WFMConfigServiceBean> getServiceConfigBeanWithConfigId(std::string_view configId) const {
        return serviceConfigBean_->getServiceBeanWithConfigId(configId);
    }
    std::shared_ptr<WFMConfigComponentBean> getComponentConfigBeanWithConfigId(std::string_view configId) const {
        return componentConfigBean_->getComponentBeanWithConfigId(configId);
    }
    std::shared_ptr<WFMConfigAnnounceBean> getAnnouncesConfigBeanWithConfigId(std::string_view configId) const {
        return std::static_pointer_cast<WFMConfigAnnounceBean>(
            announceConfigBean_->getConfigBeanWithConfigId(configId));
    }
    std::optional<std::string> getComponentIdWithHost(std::string_view address) const {
        return announceConfigBean_->getComponentIdWithHost(address);
    }
    std::optional<std::string> getHostWithComponentId(std::string_view componentId) const {
        return announceConfigBean_->getHostWithComponentId(componentId);
    }
    // Pages, service, application and component readers, in this order (not
    // the announcements).
    void resetConfigBean();
    WFMComponentEntries getComponentEntries() { return componentConfigBean_->getComponentEntries(); }

    const std::shared_ptr<WFMConfigPagesBeanManager>& pageConfigBean() const { return pageConfigBean_; }
    const std::shared_ptr<WFMConfigServiceBeanManager>& serviceConfigBean() const { return serviceConfigBean_; }
    const std::shared_ptr<WFMConfigAppBeanManager>& appConfigBean() const { return appConfigBean_; }
    const std::shared_ptr<WFMComponentConfigBeanManager>& componentConfigBean() const { return componentConfigBean_; }
    const std::shared_ptr<WFMConfigAnnounceBeanManager>& announceConfigBean() const { return announceConfigBean_; }

private:
    friend class WFMConfigSharedReaders;
    WFMConfigManager();

    std::shared_ptr<WFMConfigPagesBeanManager> pageConfigBean_;
    std::shared_ptr<WFMConfigServiceBeanManager> serviceConfigBean_;
    std::shared_ptr<WFMConfigAppBeanManager> appConfigBean_;
    std::shared_ptr<WFMComponentConfigBeanManager> componentConfigBean_;
    std::shared_ptr<WFMConfigAnnounceBeanManager> announceConfigBean_;
};

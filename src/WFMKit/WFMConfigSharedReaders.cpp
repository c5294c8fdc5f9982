#include "WFMKit/WFMConfigSharedReaders.h"

#include <mutex>
#include <optional>

#include "WFMKit/WFMComponentConfigBeanManager.h"
#include "WFMKit/WFMConfigAnnounceBeanManager.h"
#include "WFMKit/WFMConfigBeanManager.h"
#include "WFMKit/WFMConfigManager.h"
#include "WFMKit/WFMConfigPagesBeanManager.h"
#include "WFMKit/WFMConfigServiceBeanManager.h"

namespace {

struct Shared {
    std::recursive_mutex mutex;  // the manager's construction reaches the shared readers
    std::shared_ptr<WFMConfigPagesBeanManager> pages;
    std::shared_ptr<WFMConfigServiceBeanManager> service;
    std::shared_ptr<WFMComponentConfigBeanManager> components;
    std::shared_ptr<WFMConfigAnnounceBeanManager> announce;
    std::shared_ptr<WFMConfigManager> configManager;
    std::shared_ptr<WFMConfigBeanManager> beanManager;
    std::optional<std::int64_t> environment;
};

Shared& shared() {
    static Shared state;
    return state;
}

}  // namespace

std::shared_ptr<WFMConfigPagesBeanManager> WFMConfigSharedReaders::pages() {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.pages) {
        s.pages = WFMConfigPagesBeanManager::make();
    }
    return s.pages;
}

std::shared_ptr<WFMConfigServiceBeanManager> WFMConfigSharedReaders::service() {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.service) {
        s.service = WFMConfigServiceBeanManager::make();
        s.service->parse();
    }
    return s.service;
}

std::shared_ptr<WFMComponentConfigBeanManager> WFMConfigSharedReaders::components() {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.components) {
        s.components = WFMComponentConfigBeanManager::init();
    }
    return s.components;
}

std::shared_ptr<WFMConfigAnnounceBeanManager> WFMConfigSharedReaders::announce() {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.announce) {
        s.announce = WFMConfigAnnounceBeanManager::make();
    }
    return s.announce;
}

std::shared_ptr<WFMConfigManager> WFMConfigSharedReaders::configManager() {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.configManager) {
        s.configManager = std::shared_ptr<WFMConfigManager>(new WFMConfigManager());
    }
    return s.configManager;
}

std::shared_ptr<WFMConfigBeanManager> WFMConfigSharedReaders::beanManager() {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.beanManager) {
        s.beanManager = std::shared_ptr<WFMConfigBeanManager>(new WFMConfigBeanManager());
    }
    return s.beanManager;
}

std::int64_t WFMConfigSharedReaders::environment(const std::function<std::int64_t()>& compute) {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.environment) {
        s.environment = compute();
    }
    return *s.environment;
}

void WFMConfigSharedReaders::resetForTesting() {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    s.pages.reset();
    s.service.reset();
    s.components.reset();
    s.announce.reset();
    s.configManager.reset();
    s.beanManager.reset();
    s.environment.reset();
}

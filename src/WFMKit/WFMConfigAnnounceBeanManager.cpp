#include "WFMKit/WFMConfigAnnounceBeanManager.h"

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "WFMKit/NSBundle+WFMKitHelper.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/WFMConfigSharedReaders.h"
#include "WFMKit/WFMWebAddressMatch.h"
#include "plat/Bundle.h"
#include "plat/URL.h"

std::shared_ptr<WFMConfigAnnounceBeanManager> WFMConfigAnnounceBeanManager::sharedManager() {
    return WFMConfigSharedReaders::announce();
}

std::shared_ptr<WFMConfigAnnounceBeanManager> WFMConfigAnnounceBeanManager::make() {
    return std::shared_ptr<WFMConfigAnnounceBeanManager>(new WFMConfigAnnounceBeanManager());
}

std::optional<std::string> WFMConfigAnnounceBeanManager::configDirectory() const {
    const auto bundle = wfm_bundle();
    return bundle ? wfm_weftMillDirectory(*bundle) : std::nullopt;
}

void WFMConfigAnnounceBeanManager::setAnnounceBeanWithDictionary(const plat::Value& announcement,
                                                                 AnnounceMap& configs) {
    if (!announcement.isDictionary() || !WFMConfigBean::componentIdOfEntry(announcement)) {
        return;
    }
    if (auto bean = WFMConfigAnnounceBean::initWithConfigId(std::nullopt, announcement)) {
        configs.insert_or_assign(*bean->getConfigId(), std::move(bean));
    }
}

void WFMConfigAnnounceBeanManager::parse() {
    parseOnce([this](const plat::Value& json, BeanMap& beans) {
        auto readList = [&json](const char* member) -> std::optional<AnnounceMap> {
            const plat::Array* list = json[member].getArray();
            if (!list) {
                return std::nullopt;
            }
            AnnounceMap configs;
            for (const auto& announcement : *list) {
                setAnnounceBeanWithDictionary(announcement, configs);
            }
            return configs;
        };
        auto native = readList("native");
        auto online = readList("online-h5");
        auto local = readList("local-h5");
        for (const auto* map : {&native, &online, &local}) {
            if (*map) {
                for (const auto& [id, bean] : **map) {
                    beans.insert_or_assign(id, bean);
                }
            }
        }
        std::lock_guard lock(mutex_);
        nativeConfigs_ = std::move(native);
        onlineH5Configs_ = std::move(online);
        localH5Configs_ = std::move(local);
    });
}

std::optional<WFMConfigAnnounceBeanManager::AnnounceMap> WFMConfigAnnounceBeanManager::getNativeConfigBeans() const {
    std::lock_guard lock(mutex_);
    return nativeConfigs_;
}

std::optional<WFMConfigAnnounceBeanManager::AnnounceMap> WFMConfigAnnounceBeanManager::getOnlineH5ConfigBeans() const {
    std::lock_guard lock(mutex_);
    return onlineH5Configs_;
}

std::optional<WFMConfigAnnounceBeanManager::AnnounceMap> WFMConfigAnnounceBeanManager::getLocalH5ConfigBeans() const {
    std::lock_guard lock(mutex_);
    return localH5Configs_;
}

std::shared_ptr<WFMConfigAnnounceBean> WFMConfigAnnounceBeanManager::lookUp(const std::optional<AnnounceMap>& map,
                                                                            std::string_view configId) {
    if (mup_stringIsEmpty(plat::Value(configId)) || !map) {
        return nullptr;
    }
    const auto it = map->find(configId);
    return it == map->end() ? nullptr : it->second;
}

std::shared_ptr<WFMConfigAnnounceBean> WFMConfigAnnounceBeanManager::getNativeConfigBeanWithConfigId(
    std::string_view configId) const {
    return lookUp(getNativeConfigBeans(), configId);
}

std::shared_ptr<WFMConfigAnnounceBean> WFMConfigAnnounceBeanManager::getOnlineH5ConfigBeanWithConfigId(
    std::string_view configId) const {
    return lookUp(getOnlineH5ConfigBeans(), configId);
}

std::shared_ptr<WFMConfigAnnounceBean> WFMConfigAnnounceBeanManager::getLocalH5ConfigBeanWithConfigId(
    std::string_view configId) const {
    return lookUp(getLocalH5ConfigBeans(), configId);
}

std::optional<std::string> WFMConfigAnnounceBeanManager::localIdInFolder(const std::string& path,
                                                                         const std::string& folder) const {
    const auto relative = WFMWebAddressMatch::pathBelow(path, folder);
    if (!relative || relative->empty()) {
        return std::nullopt;
    }
    const std::string candidate = relative->substr(0, relative->find('/'));
    if (getLocalH5ConfigBeanWithConfigId(candidate)) {
        return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> WFMConfigAnnounceBeanManager::getComponentIdWithHost(std::string_view address) const {
    if (mup_stringIsEmpty(plat::Value(address))) {
        return std::nullopt;
    }
    const auto localPath = WFMWebAddressMatch::localPathOf(address);
    if (!localPath && !plat::URL::URLWithString(address)) {
        return std::nullopt;
    }
    for (const auto& configs : {getOnlineH5ConfigBeans(), getLocalH5ConfigBeans()}) {
        if (!configs) {
            continue;
        }
        for (const auto& [id, bean] : *configs) {
            if (bean->host() && WFMWebAddressMatch::addressIsUnder(address, *bean->host())) {
                return id;
            }
        }
    }
    if (!localPath) {
        return std::nullopt;
    }
    for (const auto& folder : {wfm_h5AppDownloadBundle(), wfm_h5AppEmbeddedBundle()}) {
        if (!folder) {
            continue;
        }
        if (auto id = localIdInFolder(*localPath, folder->bundlePath())) {
            return id;
        }
    }
    return std::nullopt;
}

std::optional<std::string> WFMConfigAnnounceBeanManager::getHostWithComponentId(std::string_view componentId) const {
    if (mup_stringIsEmpty(plat::Value(componentId))) {
        return std::nullopt;
    }
    auto bean = getOnlineH5ConfigBeanWithConfigId(componentId);
    if (!bean || mup_stringIsEmpty(bean->host() ? plat::Value(*bean->host()) : plat::Value())) {
        bean = getLocalH5ConfigBeanWithConfigId(componentId);
    }
    return bean ? bean->host() : std::nullopt;
}

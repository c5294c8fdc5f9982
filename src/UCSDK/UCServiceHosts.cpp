#include "UCSDK/UCServiceHosts.h"

#include <algorithm>
#include <cctype>

#include "UCSDK/UCEnvironment.h"
#include "WFMKit/WFMConfigManager.h"
#include "plat/URLComponents.h"

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

UCServiceHosts& UCServiceHosts::shared() {
    static UCServiceHosts hosts;
    return hosts;
}

bool UCServiceHosts::originOf(std::string_view url, Origin& origin) {
    auto parts = plat::URLComponents::componentsWithString(url);
    if (!parts || !parts->scheme() || !parts->percentEncodedHost()) return false;
    origin.scheme = lower(*parts->scheme());
    if (origin.scheme != "http" && origin.scheme != "https") return false;
    origin.host = lower(*parts->percentEncodedHost());
    if (origin.host.empty()) return false;
    origin.port = parts->port().value_or(origin.scheme == "https" ? 443 : 80);
    return true;
}

bool UCServiceHosts::addServiceBaseURL(std::string_view url) {
    Origin origin;
    if (!originOf(url, origin)) return false;
    std::lock_guard lock(mutex_);
    if (std::find(configured_.begin(), configured_.end(), origin) == configured_.end()) configured_.push_back(origin);
    return true;
}

bool UCServiceHosts::setOwnedServiceBaseURL(const std::string& owner, std::string_view url) {
    Origin origin;
    const bool usable = originOf(url, origin);
    std::lock_guard lock(mutex_);
    if (usable) {
        owned_[owner] = std::move(origin);
    } else {
        owned_.erase(owner);
    }
    return usable || url.empty();
}

std::size_t UCServiceHosts::addServiceBasesFromProperties(const plat::Value& properties) {
    std::size_t added = 0;
    if (const auto* text = properties.getString()) {
        if (text->find("://") != std::string::npos && addServiceBaseURL(*text)) ++added;
    } else if (const auto* map = properties.getDictionary()) {
        for (const auto& [key, value] : *map) added += addServiceBasesFromProperties(value);
    } else if (const auto* list = properties.getArray()) {
        for (const auto& value : *list) added += addServiceBasesFromProperties(value);
    }
    return added;
}

std::size_t UCServiceHosts::loadServiceConfiguration() {
    auto beans = WFMConfigServiceBeanManager::sharedManager()->getAllConfigBean();
    if (!beans) return 0;
    std::size_t added = 0;
    for (const auto& [id, bean] : *beans) {
        if (bean) added += addServiceBasesFromProperties(bean->getAllRawProperty());
    }
    return added;
}

void UCServiceHosts::setEnvironmentBases(const UCEnvironmentBases& bases) {
    std::vector<Origin> origins;
    for (const std::string* url : {&bases.userCenter, &bases.contentService, &bases.avatar, &bases.avatarCDN}) {
        Origin origin;
        if (originOf(*url, origin)) origins.push_back(std::move(origin));
    }
    std::lock_guard lock(mutex_);
    environment_ = std::move(origins);
}

void UCServiceHosts::removeAllServiceBases() {
    std::lock_guard lock(mutex_);
    configured_.clear();
    owned_.clear();
}

bool UCServiceHosts::isServiceURL(std::string_view url) const {
    Origin origin;
    if (!originOf(url, origin)) return false;
    std::lock_guard lock(mutex_);
    return std::find(configured_.begin(), configured_.end(), origin) != configured_.end() ||
           std::find(environment_.begin(), environment_.end(), origin) != environment_.end() ||
           std::any_of(owned_.begin(), owned_.end(), [&](const auto& entry) { return entry.second == origin; });
}

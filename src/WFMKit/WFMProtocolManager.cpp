#include "WFMKit/WFMProtocolManager.h"

std::shared_ptr<WFMProtocolManager> WFMProtocolManager::initWithConfig(std::shared_ptr<WFMWeftmillConfig> config) {
    std::shared_ptr<WFMProtocolManager> manager(new WFMProtocolManager());
    manager->config_ = std::move(config);
    return manager;
}

bool WFMProtocolManager::addProtocol(std::shared_ptr<WFMResourceProtocol> handler, const std::string& key) {
    if (!handler || protocols_.contains(key)) {
        return false;
    }
    protocols_.emplace(key, std::move(handler));
    return true;
}

std::shared_ptr<WFMResourceProtocol> WFMProtocolManager::getProtocol(std::string_view key) const {
    const auto it = protocols_.find(key);
    return it == protocols_.end() ? nullptr : it->second;
}

void WFMProtocolManager::initialize(const WFMComponentEntries& entries) {
    for (const auto& [name, handler] : protocols_) {
        handler->initialize(entries);
    }
}

void WFMProtocolManager::afterBuild(const WFMComponentEntries& entries) {
    for (const auto& [name, handler] : protocols_) {
        handler->afterBuild(entries);
    }
}

#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "WFMKit/WFMResourceProtocol.h"
#include "plat/Object.h"

class WFMWeftmillConfig;

// The registry of page protocol handlers by protocol name ("cmp", "html").
//
// Thread safety: written once at start-up on the main thread, then only read.
class WFMProtocolManager : public plat::Object {
public:
    static std::shared_ptr<WFMProtocolManager> initWithConfig(std::shared_ptr<WFMWeftmillConfig> config);

    // False, adding nothing, for a null handler or a name already taken.
    bool addProtocol(std::shared_ptr<WFMResourceProtocol> handler, const std::string& key);
    std::shared_ptr<WFMResourceProtocol> getProtocol(std::string_view key) const;
    bool existProtocol(std::string_view key) const { return getProtocol(key) != nullptr; }

    // Every handler's initialize / afterBuild with the entries.
    void initialize(const WFMComponentEntries& entries);
    void afterBuild(const WFMComponentEntries& entries);

    const std::map<std::string, std::shared_ptr<WFMResourceProtocol>, std::less<>>& protocols() const {
        return protocols_;
    }
    const std::shared_ptr<WFMWeftmillConfig>& config() const { return config_; }
    void setConfig(std::shared_ptr<WFMWeftmillConfig> config) { config_ = std::move(config); }

private:
    WFMProtocolManager() = default;

    std::map<std::string, std::shared_ptr<WFMResourceProtocol>, std::less<>> protocols_;
    std::shared_ptr<WFMWeftmillConfig> config_;
};

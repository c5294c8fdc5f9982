#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "WFMKit/WFMConfigAnnounceBean.h"
#include "WFMKit/WFMConfigBeanBaseManager.h"

// Reads "app/announce.json" of the "weft_mill" folder: the lists "native",
// "online-h5" and "local-h5" of announcements, each filed by component id in
// its own map; all of them together (native, then online, then local) are
// the beans of the reader. Hosts given as "${key}" read "service.json", so
// the service reader is read first.
//
// Which web application an address belongs to is decided on parsed
// addresses (WFMWebAddressMatch), never by a text prefix.
//
// Thread safety: read once at start-up, then read-only.
class WFMConfigAnnounceBeanManager : public WFMConfigBeanBaseManager {
public:
    using AnnounceMap = std::map<std::string, std::shared_ptr<WFMConfigAnnounceBean>, std::less<>>;

    // The shared reader; it does not read the file by itself.
    static std::shared_ptr<WFMConfigAnnounceBeanManager> sharedManager();
    static std::shared_ptr<WFMConfigAnnounceBeanManager> make();

    std::string configFileName() const override { return "announce.json"; }
    std::optional<std::string> configFilePath() const override { return "app"; }
    void parse() override;
    // Not provided: this reader is never reset (the base raises).

    // Makes an announcement bean and, when made, files it under its id.
    static void setAnnounceBeanWithDictionary(const plat::Value& announcement, AnnounceMap& configs);

    std::optional<AnnounceMap> getNativeConfigBeans() const;
    std::optional<AnnounceMap> getOnlineH5ConfigBeans() const;
    std::optional<AnnounceMap> getLocalH5ConfigBeans() const;
    std::shared_ptr<WFMConfigAnnounceBean> getNativeConfigBeanWithConfigId(std::string_view configId) const;
    std::shared_ptr<WFMConfigAnnounceBean> getOnlineH5ConfigBeanWithConfigId(std::string_view configId) const;
    std::shared_ptr<WFMConfigAnnounceBean> getLocalH5ConfigBeanWithConfigId(std::string_view configId) const;

    // The web application an address or file belongs to: the first online,
    // then local, application whose host the address lies under; else the
    // local application whose folder (named by its id) directly inside the
    // downloaded, then the shipped, web-application folder holds the file.
    std::optional<std::string> getComponentIdWithHost(std::string_view address) const;
    // The online host of the id, else its local host.
    std::optional<std::string> getHostWithComponentId(std::string_view componentId) const;

protected:
    std::optional<std::string> configDirectory() const override;

private:
    WFMConfigAnnounceBeanManager() = default;
    static std::shared_ptr<WFMConfigAnnounceBean> lookUp(const std::optional<AnnounceMap>& map,
                                                         std::string_view configId);
    std::optional<std::string> localIdInFolder(const std::string& path, const std::string& folder) const;

    mutable std::mutex mutex_;  // the three maps
    std::optional<AnnounceMap> nativeConfigs_;
    std::optional<AnnounceMap> onlineH5Configs_;
    std::optional<AnnounceMap> localH5Configs_;
};

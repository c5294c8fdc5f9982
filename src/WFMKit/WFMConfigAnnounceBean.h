#pragma once

#include <memory>
#include <optional>
#include <string>

#include "WFMKit/WFMConfigBean.h"

// One announcement of "announce.json": a native component with its entry
// class ("ios"), or a web application with its base URL ("host"). A host
// written as a "${key}" placeholder is the text of the service property
// `key` of the same component in "service.json" (the text around the
// placeholder is not kept); without that property there is no host.
class WFMConfigAnnounceBean : public WFMConfigBean {
public:
    // The config id is always the component id of the announcement.
    static std::shared_ptr<WFMConfigAnnounceBean> initWithConfigId(std::optional<std::string> configId,
                                                                   const plat::Value& datas);

    const std::optional<std::string>& componentEntryClass() const { return componentEntryClass_; }
    void setComponentEntryClass(std::optional<std::string> entryClass) { componentEntryClass_ = std::move(entryClass); }
    const std::optional<std::string>& host() const { return host_; }
    void setHost(std::optional<std::string> host) { host_ = std::move(host); }

private:
    friend class WFMConfigBean;
    WFMConfigAnnounceBean() = default;
    void resolveHost(const std::string& text);

    std::optional<std::string> componentEntryClass_;
    std::optional<std::string> host_;
};

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "WFMKit/WFMConfigBeanBaseManager.h"
#include "WFMKit/WFMConfigServiceBean.h"

// Reads "app/service.json" of the "weft_mill" folder: an array of
// {"component", "properties"} filed under the component id. Read once per
// process; a reset keeps what was read.
class WFMConfigServiceBeanManager : public WFMConfigBeanBaseManager {
public:
    // The shared reader, made and read on first use.
    static std::shared_ptr<WFMConfigServiceBeanManager> sharedManager();
    static std::shared_ptr<WFMConfigServiceBeanManager> make();

    std::string configFileName() const override { return "service.json"; }
    std::optional<std::string> configFilePath() const override { return "app"; }
    void parse() override;
    void resetConfigBean() override {}

    std::shared_ptr<WFMConfigServiceBean> getServiceBeanWithConfigId(std::string_view configId) const {
        return std::static_pointer_cast<WFMConfigServiceBean>(getConfigBeanWithConfigId(configId));
    }

protected:
    std::optional<std::string> configDirectory() const override;

private:
    WFMConfigServiceBeanManager() = default;
};

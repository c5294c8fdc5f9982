#pragma once

#include <memory>
#include <optional>
#include <string>

#include "WFMKit/WFMConfigAppBean.h"
#include "WFMKit/WFMConfigBeanBaseManager.h"

// Reads "app/config.json" of the "weft_mill" folder into the one application
// bean, filed under "app/config.json" (a bean without properties when the
// file is missing). A reset keeps what was read.
class WFMConfigAppBeanManager : public WFMConfigBeanBaseManager {
public:
    static std::shared_ptr<WFMConfigAppBeanManager> make();

    std::string configFileName() const override { return "config.json"; }
    std::optional<std::string> configFilePath() const override { return "app"; }
    void parse() override;
    void resetConfigBean() override {}

    std::shared_ptr<WFMConfigAppBean> getAppConfigBean() const {
        return std::static_pointer_cast<WFMConfigAppBean>(getConfigBeanWithConfigId(fileFullPath()));
    }

protected:
    std::optional<std::string> configDirectory() const override;

private:
    WFMConfigAppBeanManager() = default;
};

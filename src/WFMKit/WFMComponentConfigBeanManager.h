#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "WFMKit/WFMComponentEntry.h"
#include "WFMKit/WFMConfigBeanBaseManager.h"
#include "WFMKit/WFMConfigComponentBean.h"
#include "WFMKit/WFMResourceProtocol.h"

// Reads "components/build.json" of the language folder (when it is made):
// an array of {"component", "properties", "event"} filed under the component
// id. A reset reads the file again from the language folder in force; the
// component entries, once built, stay as first built for the process.
class WFMComponentConfigBeanManager : public WFMConfigBeanBaseManager {
public:
    // The shared reader.
    static std::shared_ptr<WFMComponentConfigBeanManager> sharedConfigManager();
    // A new reader, which reads the file at once.
    static std::shared_ptr<WFMComponentConfigBeanManager> init();

    std::string configFileName() const override { return "build.json"; }
    std::optional<std::string> configFilePath() const override { return "components"; }
    void parse() override;
    void resetConfigBean() override;

    std::shared_ptr<WFMConfigComponentBean> getComponentBeanWithConfigId(std::string_view configId) const {
        return std::static_pointer_cast<WFMConfigComponentBean>(getConfigBeanWithConfigId(configId));
    }
    // The handlers declared by that component; none without its bean.
    std::optional<WFMHandlerEventInfos> getEventHandlersWithComponentId(std::string_view componentId) const;
    // One entry per component of the file (entry class from the announced
    // native components); built on the first call and kept. The order is
    // not defined.
    WFMComponentEntries getComponentEntries();

protected:
    std::optional<std::string> configDirectory() const override;

private:
    WFMComponentConfigBeanManager() = default;

    std::mutex entriesMutex_;
    std::optional<WFMComponentEntries> componentEntrys_;
};

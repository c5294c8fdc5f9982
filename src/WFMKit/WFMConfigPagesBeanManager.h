#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WFMKit/WFMConfigBeanBaseManager.h"

// Reads "pages/pages.json" of the language folder: an object whose members
// are pages, filed under their key (the page id). A reset reads the file
// again from the language folder in force.
class WFMConfigPagesBeanManager : public WFMConfigBeanBaseManager {
public:
    static std::shared_ptr<WFMConfigPagesBeanManager> make();
    // The one shared instance.
    static std::shared_ptr<WFMConfigPagesBeanManager> sharedManager();

    std::string configFileName() const override { return "pages.json"; }
    std::optional<std::string> configFilePath() const override { return "pages"; }
    void parse() override;
    void resetConfigBean() override;

    // Every page id; none (with an error record) before the file was read.
    std::optional<std::vector<std::string>> getAllPageIds() const;
    // The ids of the pages whose template names component `componentId` and
    // page `pageName`; none when nothing matches, for blank arguments, and
    // (with an error record) before the file was read.
    std::optional<std::vector<std::string>> getPageIdsWithComponentId(std::string_view componentId,
                                                                      std::string_view pageName) const;

protected:
    std::optional<std::string> configDirectory() const override;

private:
    WFMConfigPagesBeanManager() = default;
    friend class WFMConfigManager;
};

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WFMKit/WFMConfigBean.h"
#include "plat/Object.h"

// The page configuration as components see it, through WFMConfigManager.
class WFMConfigBeanManager : public plat::Object {
public:
    static std::shared_ptr<WFMConfigBeanManager> sharedConfigManager();

    void initialize() {}
    std::shared_ptr<WFMConfigBean> getConfigBeanWithConfigId(std::string_view configId) const;
    std::optional<std::vector<std::string>> getAllPageIds() const;
    std::optional<std::vector<std::string>> getPageIdsWithComponentId(std::string_view componentId,
                                                                      std::string_view pageName) const;

private:
    friend class WFMConfigSharedReaders;
    WFMConfigBeanManager() = default;
};

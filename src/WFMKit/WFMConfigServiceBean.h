#pragma once

#include "WFMKit/WFMConfigBean.h"

// The service properties of one component, from "service.json".
class WFMConfigServiceBean : public WFMConfigBean {
public:
    static std::shared_ptr<WFMConfigServiceBean> initWithConfigId(std::optional<std::string> configId,
                                                                  const plat::Value& datas) {
        return makeBean<WFMConfigServiceBean>(std::move(configId), datas);
    }

    const std::optional<std::string>& nameSpace() const { return nameSpace_; }
    void setNameSpace(std::optional<std::string> nameSpace) { nameSpace_ = std::move(nameSpace); }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> name) { name_ = std::move(name); }

private:
    friend class WFMConfigBean;
    WFMConfigServiceBean() = default;

    std::optional<std::string> nameSpace_;
    std::optional<std::string> name_;
};

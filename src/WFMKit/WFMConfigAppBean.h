#pragma once

#include "WFMKit/WFMConfigBean.h"

// The application bean: every member of "config.json" is a property (no
// "properties" member is looked for). Never invalid: a missing file gives a
// bean without properties.
class WFMConfigAppBean : public WFMConfigBean {
public:
    static std::shared_ptr<WFMConfigAppBean> initWithConfigId(std::optional<std::string> configId,
                                                              const plat::Value& datas) {
        return makeBean<WFMConfigAppBean>(std::move(configId), datas);
    }

    plat::Value getAllRawProperty() const override { return rawData(); }

protected:
    void parseConfigWithDatas(const plat::Value& datas) override {
        setPropertyDictionary(configPropertyAccessDictionaryPropertiesFromProperties(datas));
    }

private:
    friend class WFMConfigBean;
    WFMConfigAppBean() = default;
};

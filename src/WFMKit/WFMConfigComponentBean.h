#pragma once

#include "WFMKit/WFMConfigBean.h"
#include "WFMKit/WFMHandlerEventInfo.h"

// One component of the build, from "build.json": its properties and the
// event handlers declared under "event" (event name to a list of
// {"component", "handler", "sync"}; a handler without "sync" is synchronous,
// otherwise only "sync": 1 is).
class WFMConfigComponentBean : public WFMConfigBean {
public:
    static std::shared_ptr<WFMConfigComponentBean> initWithConfigId(std::optional<std::string> configId,
                                                                    const plat::Value& datas);

    const WFMHandlerEventInfos& getEventHandlers() const { return handlers_; }
    // The property map, without the invalid test.
    const std::optional<WFMConfigPropertyDictionary>& getOriginProperties() const { return getAllProperty(); }
    // The handlers of an "event" object, in member and array order; empty
    // for an absent or empty object.
    static WFMHandlerEventInfos parseEventHandler(const plat::Value& events);

    const std::optional<std::string>& nameSpace() const { return nameSpace_; }
    void setNameSpace(std::optional<std::string> nameSpace) { nameSpace_ = std::move(nameSpace); }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> name) { name_ = std::move(name); }

private:
    friend class WFMConfigBean;
    WFMConfigComponentBean() = default;

    WFMHandlerEventInfos handlers_;
    std::optional<std::string> nameSpace_;
    std::optional<std::string> name_;
};

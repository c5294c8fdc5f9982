#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/Object.h"

// One event handler declared in "build.json": which component's method
// handles which event, and whether it runs synchronously.
class WFMHandlerEventInfo : public plat::Object {
public:
    static std::shared_ptr<WFMHandlerEventInfo> make() {
        return std::shared_ptr<WFMHandlerEventInfo>(new WFMHandlerEventInfo());
    }

    const std::optional<std::string>& wantReristerEventName() const { return eventName_; }
    void setWantReristerEventName(std::optional<std::string> name) { eventName_ = std::move(name); }
    const std::optional<std::string>& wantReristerId() const { return componentId_; }
    void setWantReristerId(std::optional<std::string> id) { componentId_ = std::move(id); }
    const std::optional<std::string>& handlerEventDealWithMethod() const { return method_; }
    void setHandlerEventDealWithMethod(std::optional<std::string> method) { method_ = std::move(method); }
    // True on creation.
    bool isSyncRegister() const { return sync_; }
    void setIsSyncRegister(bool sync) { sync_ = sync; }

private:
    WFMHandlerEventInfo() = default;

    std::optional<std::string> eventName_;
    std::optional<std::string> componentId_;
    std::optional<std::string> method_;
    bool sync_ = true;
};

using WFMHandlerEventInfos = std::vector<std::shared_ptr<WFMHandlerEventInfo>>;

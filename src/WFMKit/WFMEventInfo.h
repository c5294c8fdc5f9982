#pragma once

#include <memory>
#include <string>

#include "plat/Object.h"

// One registered event handler: the component that handles the event, the
// handler's method name as registered, and whether it always runs on the
// triggering thread. Immutable; shared freely between threads.
class WFMEventInfo : public plat::Object {
public:
    static std::shared_ptr<WFMEventInfo> initWithComId(std::string comId, std::string responseMethodName, bool isSyn) {
        return std::shared_ptr<WFMEventInfo>(new WFMEventInfo(std::move(comId), std::move(responseMethodName), isSyn));
    }

    const std::string& comId() const { return comId_; }
    const std::string& responseMethodName() const { return responseMethodName_; }
    bool isSyn() const { return isSyn_; }

private:
    WFMEventInfo(std::string comId, std::string responseMethodName, bool isSyn)
        : comId_(std::move(comId)), responseMethodName_(std::move(responseMethodName)), isSyn_(isSyn) {}

    const std::string comId_;
    const std::string responseMethodName_;
    const bool isSyn_;
};

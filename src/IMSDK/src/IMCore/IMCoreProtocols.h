#pragma once
// The sides of the traffic in core messages: who sends them down the chain
// (IMCoreSender, the core manager), who takes arrived ones from the chain
// (IMCoreMessageDispatcher, the core manager) and who receives them
// (IMCoreObserver, the core-message handlers, called on "im.user.queue").

#include <functional>
#include <memory>
#include <string_view>

#include "IMSDK/src/IMCore/IMCoreMessage.h"
#include "IMSDK/src/Util/IMNotifyCenter.h"
#include "plat/Error.h"

using IMCoreSuccessBlock = std::function<void(const IMCoreMessagePtr& answered)>;
using IMCoreFailureBlock = std::function<void(const plat::Error& error)>;

class IMCoreSender {
public:
    virtual ~IMCoreSender() = default;
    virtual void sendCoreMessage(const IMCoreMessagePtr& message) = 0;
    virtual void sendCoreMessage(const IMCoreMessagePtr& message, IMCoreSuccessBlock success,
                                 IMCoreFailureBlock failure) = 0;
    virtual void cancelSendCoreMessage(const IMCoreMessagePtr& message) = 0;
};

class IMCoreMessageDispatcher {
public:
    virtual ~IMCoreMessageDispatcher() = default;
    virtual void post(const IMCoreMessagePtr& message) = 0;
};

class IMCoreObserver : public IMNotifyObserver {
public:
    static constexpr const char* kOnCoreMessageArrived = "onCoreMessageArrived:";
    virtual void onCoreMessageArrived(const IMCoreMessagePtr& message) = 0;
    bool respondsToSelector(std::string_view selector) const override { return selector == kOnCoreMessageArrived; }
};

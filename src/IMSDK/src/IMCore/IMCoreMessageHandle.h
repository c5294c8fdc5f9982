#pragma once
// The base of the core-message handlers: a core observer that sends through a
// sender (the core manager) and posts events for the engine's observers
// through a dispatcher (the service manager), both held weakly. The base
// ignores every core message.

#include <memory>

#include "IMSDK/src/IMCore/IMCoreProtocols.h"
#include "plat/Object.h"

class IMMessageDispatcher;

class IMCoreMessageHandle : public plat::Object, public IMCoreObserver {
public:
    std::string className() const override { return "IMCoreMessageHandle"; }

    void onCoreMessageArrived(const IMCoreMessagePtr& message) override {}

    std::shared_ptr<IMCoreSender> sender() const { return sender_.lock(); }
    void setSender(const std::shared_ptr<IMCoreSender>& sender) { sender_ = sender; }
    std::shared_ptr<IMMessageDispatcher> dispatcher() const { return dispatcher_.lock(); }
    void setDispatcher(const std::shared_ptr<IMMessageDispatcher>& dispatcher) { dispatcher_ = dispatcher; }

private:
    std::weak_ptr<IMCoreSender> sender_;
    std::weak_ptr<IMMessageDispatcher> dispatcher_;
};

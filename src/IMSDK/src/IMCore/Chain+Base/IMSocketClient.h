#pragma once
// The bottom of the chain: the connection to the messaging server. This
// layer is the connection that never connects: its status stays 3
// (disconnected), start and stop change nothing, and a core message that
// reaches the bottom fails at once with the error of a request sent while
// disconnected (domain "time out", code 408), as the chain does for every
// request made without a connection. The socket client with its connection,
// login and reconnect takes its place.
//
// Thread safety: start, stop and the flows run on the service queue;
// getStatus from any thread.

#include "IMSDK/src/IMCore/Chain+Base/IMPacketProcessChainB.h"

class IMSocketClient : public IMPacketProcessChainB {
public:
    static constexpr const char* kTimeOutErrorDomain = "time out";
    static constexpr std::int64_t kTimeOutErrorCode = 408;

    static std::shared_ptr<IMSocketClient> initWithContext(const std::shared_ptr<IMCoreContext>& context);

    std::string className() const override { return "IMSocketClient"; }

    virtual void start() {}
    virtual void stop() {}
    /// 1 connected and logged in, 2 connecting, 3 disconnected.
    virtual std::int64_t getStatus() const { return IMCoreStatusDisConnected; }

    void processSendCoreMessage(const IMCoreMessagePtr& message) override;
};

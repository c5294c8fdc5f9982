#pragma once
// The resend cache above the socket client. Packets with a time-out wait in
// `packetCache` and fail with ("time out", 408) when their seconds run out
// (one tick a second) or the connection drops; packets without one wait in
// `noTimeoutPacketCache` / `noTimeoutPacketArray` (first-send order) and go
// out again every `initialTimeOutSeconds` connected ticks and, in order, right
// after a successful login answer, before the layers above see that answer.
//
// A packet is passed to the socket client only while it is logged in (status
// 1): a time-out packet made before fails at once, one without a time-out
// waits for the login. A conversation message that went out once goes out
// again in the resend form (its first seq and msgSeq, resend flag 1). Stopping
// the engine fails everything held, once, and nothing is resent afterwards.
//
// Thread safety: every flow and the tick run on the service queue.

#include <map>
#include <memory>
#include <vector>

#include "IMSDK/src/IMCore/Chain+Base/IMPacketProcessChainB.h"
#include "plat/DispatchTimerSource.h"

class IMPacketCacheLayerChainB : public IMPacketProcessChainB {
public:
    /// A cache layer whose one-second tick runs on the context's service queue
    /// from now on.
    static std::shared_ptr<IMPacketCacheLayerChainB> initWithContext(const std::shared_ptr<IMCoreContext>& context);
    ~IMPacketCacheLayerChainB() override;

    std::string className() const override { return "IMPacketCacheLayerChainB"; }

    void processSendPacket(const std::shared_ptr<IMOutPacketProtobuf>& packet) override;
    void processCancelSendPacket(const std::shared_ptr<IMOutPacketProtobuf>& packet) override;
    void handleReceivedPacket(const std::shared_ptr<IMProtobufReceivedPacket>& packet) override;
    void handleDidDisconnectToHost() override;
    void handleEngineStopped() override;

    void sendPacket(const std::shared_ptr<IMOutPacketProtobuf>& packet);
    /// Nothing: packets are filed by processSendPacket.
    void addOutPacket(const std::shared_ptr<IMOutPacketProtobuf>&) {}
    void removeOutPacket(std::uint32_t seq);
    void checkTimeOut();
    void failSendPacket(const std::shared_ptr<IMOutPacketProtobuf>& packet);
    void setAllOutPacketFailed();
    void sendNoTimeoutPacket();

    std::size_t heldCount() const { return packetCache_.size() + noTimeoutPacketCache_.size(); }

private:
    void checkTimeOutTimer(const std::shared_ptr<IMCoreContext>& context);
    bool connected() const;

    std::map<std::uint32_t, std::shared_ptr<IMOutPacketProtobuf>> packetCache_;
    std::map<std::uint32_t, std::shared_ptr<IMOutPacketProtobuf>> noTimeoutPacketCache_;
    std::vector<std::shared_ptr<IMOutPacketProtobuf>> noTimeoutPacketArray_;
    std::shared_ptr<plat::DispatchTimerSource> timeOutTimer_;
};

// The login-result layer: a successful login answer sets the point id, the
// server clock and (first login of a service manager) its auth time; the
// server's refusal of encryption (-32604) makes the next login ask for none.
inline constexpr std::int32_t kIMServerRefusesEncryption = -32604;

class IMlowLevelPacketControlChainB : public IMPacketProcessChainB {
public:
    std::string className() const override { return "IMlowLevelPacketControlChainB"; }
    void handleReceivedPacket(const std::shared_ptr<IMProtobufReceivedPacket>& packet) override;
    void setServiceManager(const std::weak_ptr<IMServiceManager>& serviceManager) override {
        serviceManager_ = serviceManager;
    }
    void receive_AUTH_RESPONSE(const std::shared_ptr<IMProtobufReceivedPacket>& packet);

private:
    std::weak_ptr<IMServiceManager> serviceManager_;
};

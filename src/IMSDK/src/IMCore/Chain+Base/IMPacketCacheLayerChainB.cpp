#include "IMSDK/src/IMCore/Chain+Base/IMPacketCacheLayerChainB.h"

#include <algorithm>

#include "IMSDK/src/IMCore/Chain+Base/IMSocketClient.h"
#include "IMSDK/src/IMCore/IMCoreKeys.h"
#include "IMSDK/src/IMCore/IMCoreManager.h"
#include "IMSDK/src/IMCore/Protobuf/IMOutPacketProtobufCreatManager.h"
#include "IMSDK/src/Manager/IMServiceManager.h"
#include "IMSDK/src/Util/IMLog.h"
#include "IMSDK/src/Util/ServerTime.h"
#include "UserAccessServerClientMethods.pb.h"

namespace {

plat::Error timeOutError() {
    return plat::Error(IMSocketClient::kTimeOutErrorDomain, IMSocketClient::kTimeOutErrorCode);
}

}  // namespace

std::shared_ptr<IMPacketCacheLayerChainB> IMPacketCacheLayerChainB::initWithContext(
    const std::shared_ptr<IMCoreContext>& context) {
    auto layer = std::make_shared<IMPacketCacheLayerChainB>();
    layer->checkTimeOutTimer(context);
    return layer;
}

IMPacketCacheLayerChainB::~IMPacketCacheLayerChainB() {
    if (timeOutTimer_) timeOutTimer_->cancel();
    IMLogDebug("%s", "<IMPacketCacheLayerChainB> released");
}

void IMPacketCacheLayerChainB::checkTimeOutTimer(const std::shared_ptr<IMCoreContext>& context) {
    if (timeOutTimer_ || !context) return;
    std::weak_ptr<IMPacketCacheLayerChainB> weak =
        std::static_pointer_cast<IMPacketCacheLayerChainB>(shared_from_this());
    timeOutTimer_ = plat::DispatchTimerSource::scheduled(context->serviceQueue(), 1.0, 1.0, [weak] {
        if (auto self = weak.lock()) self->checkTimeOut();
    });
}

bool IMPacketCacheLayerChainB::connected() const {
    auto context = coreContext();
    auto socket = context ? context->socketClient() : nullptr;
    return socket && socket->getStatus() == IMCoreStatusConnected;
}

void IMPacketCacheLayerChainB::processSendPacket(const std::shared_ptr<IMOutPacketProtobuf>& packet) {
    if (!packet) return;
    if (packet->timeOutEnable) {
        if (!connected()) {
            // Made before the login: fails at once and is not written.
            failSendPacket(packet);
            return;
        }
        for (auto seq : packet->seqArray) packetCache_[seq] = packet;
    } else {
        for (auto seq : packet->seqArray) {
            noTimeoutPacketCache_[seq] = packet;
            noTimeoutPacketArray_.push_back(packet);
        }
        // Filed until the login answer when not logged in.
        if (!connected()) return;
    }
    sendPacket(packet);
}

void IMPacketCacheLayerChainB::sendPacket(const std::shared_ptr<IMOutPacketProtobuf>& packet) {
    if (!connected()) return;
    if (packet->cmdID == CMDID_SEND_CONV_MSG) {
        if (packet->hasSend) {
            auto context = coreContext();
            auto message = context ? context->getCoreMessage(packet->firstReqSeq) : nullptr;
            if (message) {
                const plat::Data content = message->valueForKey(kCN_SEND_CONV_MSG_CONVERSATION_CONTENT).asData();
                auto resend = IMOutPacketProtobufCreatManager::sharedManager().creat_SEND_CONV_MSG_REQUEST(
                    message->valueForKey(kCN_SEND_CONV_MSG_CONVERSATION_ID).asString(),
                    std::string(content.begin(), content.end()), true, packet->firstReqSeq, packet->time);
                packet->packetHeader = resend->packetHeader;
                packet->headerData = resend->headerData;
                packet->bodyData = resend->bodyData;
            }
        } else {
            packet->hasSend = true;
        }
    }
    if (auto below = previousProcessor()) below->processSendPacket(packet);
}

void IMPacketCacheLayerChainB::removeOutPacket(std::uint32_t seq) {
    packetCache_.erase(seq);
    auto found = noTimeoutPacketCache_.find(seq);
    if (found == noTimeoutPacketCache_.end()) return;
    auto packet = found->second;
    noTimeoutPacketCache_.erase(found);
    std::erase(noTimeoutPacketArray_, packet);
}

void IMPacketCacheLayerChainB::processCancelSendPacket(const std::shared_ptr<IMOutPacketProtobuf>& packet) {
    if (!packet || packet->timeOutEnable) return;
    std::erase(noTimeoutPacketArray_, packet);
    noTimeoutPacketCache_.erase(packet->firstReqSeq);
    IMOutPacketProtobufCreatManager::sharedManager().forgetSeq(packet->firstReqSeq);
}

void IMPacketCacheLayerChainB::checkTimeOut() {
    std::vector<std::uint32_t> keys;
    for (const auto& entry : packetCache_) keys.push_back(entry.first);
    for (auto key : keys) {
        auto found = packetCache_.find(key);
        if (found == packetCache_.end()) continue;
        auto packet = found->second;
        packet->setTimeOutSeconds(packet->timeOutSeconds - 1);
        if (packet->timeOutSeconds <= 0) {
            packetCache_.erase(key);
            failSendPacket(packet);
        }
    }
    if (!connected()) return;
    std::vector<std::shared_ptr<IMOutPacketProtobuf>> waiting;
    for (const auto& entry : noTimeoutPacketCache_) waiting.push_back(entry.second);
    for (const auto& packet : waiting) {
        packet->setTimeOutSeconds(packet->timeOutSeconds - 1);
        if (packet->timeOutSeconds <= 0) {
            packet->resetTimeout();
            sendPacket(packet);
        }
    }
}

void IMPacketCacheLayerChainB::failSendPacket(const std::shared_ptr<IMOutPacketProtobuf>& packet) {
    IMOutPacketProtobufCreatManager::sharedManager().forgetSeq(packet->firstReqSeq);
    auto context = coreContext();
    auto message = context ? context->removeCoreMessage(packet->firstReqSeq) : nullptr;
    if (message) processReceivedCoreMessage(message, timeOutError());
}

void IMPacketCacheLayerChainB::setAllOutPacketFailed() {
    auto held = std::move(packetCache_);
    packetCache_.clear();
    std::vector<std::shared_ptr<IMOutPacketProtobuf>> once;
    for (const auto& entry : held) {
        if (std::find(once.begin(), once.end(), entry.second) == once.end()) once.push_back(entry.second);
    }
    for (const auto& packet : once) failSendPacket(packet);
}

void IMPacketCacheLayerChainB::sendNoTimeoutPacket() {
    const auto waiting = noTimeoutPacketArray_;
    for (const auto& packet : waiting) {
        packet->resetTimeout();
        sendPacket(packet);
    }
}

void IMPacketCacheLayerChainB::handleReceivedPacket(const std::shared_ptr<IMProtobufReceivedPacket>& packet) {
    if (!packet || packet->header.op != OpResponse) return;
    auto response = std::dynamic_pointer_cast<IMPacketCommonResponse>(packet);
    if (!response) return;
    removeOutPacket(response->seq);
    if (response->methodID == CMDID_AUTH && response->err_code == 0) sendNoTimeoutPacket();
}

void IMPacketCacheLayerChainB::handleDidDisconnectToHost() { setAllOutPacketFailed(); }

void IMPacketCacheLayerChainB::handleEngineStopped() {
    // Everything held fails once and is forgotten, so nothing of the stopped
    // engine goes out again; a later start begins empty.
    setAllOutPacketFailed();
    std::vector<std::shared_ptr<IMOutPacketProtobuf>> once;
    for (const auto& entry : noTimeoutPacketCache_) {
        if (std::find(once.begin(), once.end(), entry.second) == once.end()) once.push_back(entry.second);
    }
    noTimeoutPacketCache_.clear();
    noTimeoutPacketArray_.clear();
    for (const auto& packet : once) failSendPacket(packet);
}

void IMlowLevelPacketControlChainB::handleReceivedPacket(const std::shared_ptr<IMProtobufReceivedPacket>& packet) {
    if (packet && packet->header.op == OpResponse && packet->methodID == CMDID_AUTH) receive_AUTH_RESPONSE(packet);
}

void IMlowLevelPacketControlChainB::receive_AUTH_RESPONSE(const std::shared_ptr<IMProtobufReceivedPacket>& packet) {
    auto response = std::dynamic_pointer_cast<IMPacketCommonResponse>(packet);
    if (response && response->err_code == kIMServerRefusesEncryption) {
        // Only the server's explicit refusal turns encryption off, for the next login.
        IMLogWarn("server refused body encryption (%d); the next login asks for none", response->err_code);
        IMCoreManager::setAESEncryptEnabled(false);
        return;
    }
    if (!response || response->err_code != 0 || !response->resposeObject) return;
    const auto& auth = static_cast<const imsdk::pb::AuthResponse&>(*response->resposeObject);
    if (auto manager = serviceManager_.lock(); manager && manager->authTime() == 0) {
        manager->setAuthTime(auth.server_time());
    }
    ServerTime::setServerTime(auth.server_time());
    IMOutPacketProtobufCreatManager::sharedManager().setPointID(auth.point_id());
}

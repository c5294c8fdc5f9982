#include "IMSDK/src/IMCore/Protobuf/IMPacketRecords.h"

#include "ApnsProviderServerMethods.pb.h"
#include "ConversationServerMethods.pb.h"
#include "IMSDK/src/IMCore/Protobuf/IMOutPacketProtobufCreatManager.h"
#include "IMSDK/src/Util/IMLog.h"
#include "IMSDK/src/proto/IMProtobuf.h"
#include "InstantMessagingServerMethods.pb.h"
#include "UserAccessServerClientMethods.pb.h"

namespace pb = imsdk::pb;

std::string IMPacketCMD::getCmdName(std::int32_t cmdID, std::uint8_t op) {
    if (op == OpHeartbeatAck) return "HEARTBEATACK";
    if (op == OpHeartbeat) return "HEARTBEAT";
    switch (cmdID) {
        case CMDID_AUTH: return "CMDID_AUTH";
        case CMDID_ACK_INBOX_MSG: return "CMDID_ACK_INBOX_MSG";
        case CMDID_SYNC_UNREADTOTAL_TO_SEARVER: return "CMDID_SYNC_UNREADTOTAL_TO_SEARVER";
        case CMDID_SEND_CONV_MSG: return "CMDID_SEND_CONV_MSG";
        case CMDID_MARK_READ_CONV_MSG: return "CMDID_MARK_READ_CONV_MSG";
        case CMDID_GET_MAX_READ_CONV_MSG_ID: return "CMDID_GET_MAX_READ_CONV_MSG_ID";
        case CMDID_GET_CONV_MSG: return "CMDID_GET_CONV_MSG";
        case CMDID_GET_CONV_READ_CURSOR_BATCH: return "CMDID_GET_CONV_READ_CURSOR_BATCH";
        case CMDID_SET_USER_CONFIG: return "CMDID_SET_USER_CONFIG";
        case CMDID_DELETE_USER_CONFIG: return "CMDID_DELETE_USER_CONFIG";
        case CMDID_CONV_MSG_READ: return "CMDID_CONV_MSG_READ";
        case CMDID_INBOX_MSG_ARRIVED_BATCH: return "CMDID_INBOX_MSG_ARRIVED_BATCH";
        case CMDID_INBOX_MSG_ARRIVED: return "CMDID_INBOX_MSG_ARRIVED";
        case CMDID_KICKED_OFFLINE: return "CMDID_KICKED_OFFLINE";
        default: return "unknow";
    }
}

std::string IMPacketCMD::getOpName(std::uint8_t op) {
    switch (op) {
        case OpRequest: return "OpRequest";
        case OpResponse: return "OpResponse";
        case OpHeartbeat: return "OpHeartbeat";
        case OpHeartbeatAck: return "OpHeartbeatAck";
        default: return std::to_string(op);
    }
}

std::string IMOutPacketProtobuf::getPacketData() {
    std::string frame = headerData;
    auto& factory = IMOutPacketProtobufCreatManager::sharedManager();
    if (cmdID != CMDID_AUTH) {
        frame += factory.encryptData(bodyData).value_or(std::string());
    } else {
        frame += bodyData;
    }
    IMProtobufOutPacketParser::resetHeader_dwLength(frame);
    packetHeader.body_size = static_cast<std::uint32_t>(bodyData.size());
    return frame;
}

namespace {

template <class T>
std::shared_ptr<const google::protobuf::Message> decodeAs(const std::string& bytes) {
    auto parsed = pb::parseFromData<T>(bytes);
    if (!parsed) return nullptr;
    return *parsed;
}

// Decodes the inner message by command; false when a known command's message
// does not decode.
bool decodeNotification(std::int32_t command, const std::string& bytes,
                        std::shared_ptr<const google::protobuf::Message>& out) {
    switch (command) {
        case CMDID_CONV_MSG_READ: out = decodeAs<pb::ConvMsgReadNotify>(bytes); break;
        case CMDID_INBOX_MSG_ARRIVED_BATCH: out = decodeAs<pb::InboxMsgArrivedNotifyBatch>(bytes); break;
        case CMDID_INBOX_MSG_ARRIVED: out = decodeAs<pb::InboxMsgArrivedNotify>(bytes); break;
        case CMDID_KICKED_OFFLINE: out = decodeAs<pb::KickedOfflineNotify>(bytes); break;
        default: return true;
    }
    return out != nullptr;
}

bool decodeResponse(std::int32_t command, const std::string& bytes,
                    std::shared_ptr<const google::protobuf::Message>& out) {
    switch (command) {
        case CMDID_AUTH: out = decodeAs<pb::AuthResponse>(bytes); break;
        case CMDID_GET_INBOX_MSG: out = decodeAs<pb::GetInboxMsgResponse>(bytes); break;
        case CMDID_ACK_INBOX_MSG: out = decodeAs<pb::AckInboxMsgResponse>(bytes); break;
        case CMDID_SYNC_UNREADTOTAL_TO_SEARVER: out = decodeAs<pb::SyncUnreadTotalToServerResponse>(bytes); break;
        case CMDID_QUERY_ONLINE_INFO: out = decodeAs<pb::QueryOnlineInfoResponse>(bytes); break;
        case CMDID_SEND_CONV_MSG: out = decodeAs<pb::SendConvMsgResponse>(bytes); break;
        case CMDID_MARK_READ_CONV_MSG: out = decodeAs<pb::MarkreadConvMsgResponse>(bytes); break;
        case CMDID_GET_MAX_READ_CONV_MSG_ID: out = decodeAs<pb::GetMaxReadConvMsgIDResponse>(bytes); break;
        case CMDID_GET_CONV_MSG: out = decodeAs<pb::GetConvMsgResponse>(bytes); break;
        case CMDID_GET_CONV_READ_CURSOR_BATCH: out = decodeAs<pb::GetConvReadCursorBatchResponse>(bytes); break;
        case CMDID_RECALL_MSG: out = decodeAs<pb::RecallMsgResponse>(bytes); break;
        default: return true;
    }
    return out != nullptr;
}

std::shared_ptr<const pb::Body> decodeBody(const IMInPacketProtobuf& packet) {
    auto body = pb::parseFromData<pb::Body>(packet.data);
    if (!body) {
        IMLogError("body of a %s frame (%u bytes) did not decode; frame dropped",
                   IMPacketCMD::getOpName(packet.packetHeader.op).c_str(), packet.packetHeader.body_size);
        return nullptr;
    }
    return *body;
}

}  // namespace

IMReceivedPackets IMProtobufInPacketParser::parse_HEARTBEAT(const IMInPacketProtobuf& packet) {
    auto received = std::make_shared<IMProtobufReceivedPacket>();
    received->header = packet.packetHeader;
    return {received};
}

IMReceivedPackets IMProtobufInPacketParser::parse_HEARTBEAT_ACK(const IMInPacketProtobuf& packet) {
    return parse_HEARTBEAT(packet);
}

IMReceivedPackets IMProtobufInPacketParser::parseRequest(const IMInPacketProtobuf& packet) {
    IMReceivedPackets out;
    auto body = decodeBody(packet);
    if (!body) return out;
    for (const std::string& element : body->msgs()) {
        auto request = pb::parseFromData<pb::RequestMsg>(element);
        if (!request) {
            IMLogError("notification element did not decode; dropped");
            continue;
        }
        auto received = std::make_shared<IMPacketCommonRequest>();
        received->header = packet.packetHeader;
        received->body = body;
        received->methodID = (*request)->method_id();
        if (!decodeNotification(received->methodID, (*request)->data_append(), received->requestObject)) {
            IMLogError("notification %d (seq %u) did not decode; dropped", received->methodID, (*request)->seq());
            continue;
        }
        out.push_back(received);
    }
    return out;
}

IMReceivedPackets IMProtobufInPacketParser::parseResponse(const IMInPacketProtobuf& packet,
                                                          const IMSeqCommandLookup& lookup) {
    IMReceivedPackets out;
    auto first = decodeBody(packet);
    if (!first) return out;
    for (int i = 0; i < first->msgs_size(); ++i) {
        auto response = pb::parseFromData<pb::ResponseMsg>(first->msgs(i));
        if (!response) {
            IMLogError("response element did not decode; dropped");
            continue;
        }
        auto received = std::make_shared<IMPacketCommonResponse>();
        received->header = packet.packetHeader;
        // Each response record has its own decoded copy of the body.
        received->body = i == 0 ? first : decodeBody(packet);
        received->seq = (*response)->seq();
        received->methodID = lookup ? lookup(received->seq) : 0;
        if ((*response)->err_code() != 0) {
            received->err_code = (*response)->err_code();
            received->err_msg = (*response)->err_msg();
        } else if (!decodeResponse(received->methodID, (*response)->data_append(), received->resposeObject)) {
            IMLogError("response %d (seq %u) did not decode; dropped", received->methodID, received->seq);
            continue;
        }
        out.push_back(received);
    }
    return out;
}

std::optional<IMReceivedPackets> IMProtobufInPacketParser::parse(const IMInPacketProtobuf& packet,
                                                                 const IMSeqCommandLookup& lookup) {
    switch (packet.packetHeader.op) {
        case OpRequest: return parseRequest(packet);
        case OpResponse: return parseResponse(packet, lookup);
        case OpHeartbeat: return parse_HEARTBEAT(packet);
        case OpHeartbeatAck: return parse_HEARTBEAT_ACK(packet);
        default: return std::nullopt;
    }
}

#pragma once
// Packet records of the messaging connection: the command table, the
// outgoing packet, the frame cut from the stream, the received packets and the
// parser that turns a decrypted frame into received packets.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/src/IMCore/Protobuf/IMPacketFrame.h"
#include "Package.pb.h"

enum IMPacketOp : std::uint8_t { OpRequest = 1, OpResponse = 2, OpHeartbeat = 3, OpHeartbeatAck = 4 };

enum IMPacketCommand : std::int32_t {
    CMDID_AUTH = 0x3000,
    CMDID_GET_INBOX_MSG = 0x5014,
    CMDID_ACK_INBOX_MSG = 0x5015,
    CMDID_SYNC_UNREADTOTAL_TO_SEARVER = 0x5016,
    CMDID_QUERY_ONLINE_INFO = 0x5017,
    CMDID_SEND_CONV_MSG = 0x7030,
    CMDID_MARK_READ_CONV_MSG = 0x7031,
    CMDID_GET_MAX_READ_CONV_MSG_ID = 0x7032,
    CMDID_GET_CONV_MSG = 0x7034,
    CMDID_GET_CONV_READ_CURSOR_BATCH = 0x7035,
    CMDID_RECALL_MSG = 0x7036,
    CMDID_SET_USER_CONFIG = 0xD100,
    CMDID_DELETE_USER_CONFIG = 0xD101,
    CMDID_CONV_MSG_READ = -28720,
    CMDID_INBOX_MSG_ARRIVED_BATCH = -20487,
    CMDID_INBOX_MSG_ARRIVED = -20486,
    CMDID_KICKED_OFFLINE = -16386,
};

class IMPacketCMD {
public:
    IMPacketCMD() = delete;
    static std::string getCmdName(std::int32_t cmdID, std::uint8_t op);
    static std::string getOpName(std::uint8_t op);
};

class IMOutPacketProtobuf {
public:
    IMPacketHeaderProtobuf packetHeader;
    std::string headerData;
    std::string bodyData;
    std::int32_t cmdID = 0;
    std::uint32_t firstReqSeq = 0;
    std::vector<std::uint32_t> seqArray;
    double timeOutSeconds = 60.0;
    double initialTimeOutSeconds = 60.0;
    bool timeOutEnable = true;
    std::optional<plat::Error> error;
    bool hasSend = false;
    std::uint64_t time = 0;

    void setInitialTimeOutSeconds(double seconds) { initialTimeOutSeconds = timeOutSeconds = seconds; }
    void resetTimeout() { timeOutSeconds = initialTimeOutSeconds; }
    void setTimeOutSeconds(double seconds) { timeOutSeconds = seconds; }
    std::string getCmdName() const { return IMPacketCMD::getCmdName(cmdID, packetHeader.op); }
    std::string getOpName() const { return IMPacketCMD::getOpName(packetHeader.op); }
    /// The frame to write: header, the body enciphered with the login's cipher
    /// (the authentication body never), the length field of what is sent.
    std::string getPacketData();
};

struct IMInPacketProtobuf {
    IMPacketHeaderProtobuf packetHeader;
    std::string data;
};

class IMProtobufReceivedPacket {
public:
    virtual ~IMProtobufReceivedPacket() = default;
    IMPacketHeaderProtobuf header;
    std::shared_ptr<const imsdk::pb::Body> body;
    std::int32_t methodID = 0;
    std::int32_t err_code = 0;
    std::string err_msg;
    bool isIgnore = false;
    std::string getCmdName() const { return IMPacketCMD::getCmdName(methodID, header.op); }
    std::string getOpName() const { return IMPacketCMD::getOpName(header.op); }
};

class IMPacketCommonRequest : public IMProtobufReceivedPacket {
public:
    std::shared_ptr<const google::protobuf::Message> requestObject;
};

class IMPacketCommonResponse : public IMProtobufReceivedPacket {
public:
    std::uint32_t seq = 0;
    std::shared_ptr<const google::protobuf::Message> resposeObject;
};

using IMReceivedPackets = std::vector<std::shared_ptr<IMProtobufReceivedPacket>>;
/// The command of a sent request by its seq, taken out of the table (0 when
/// the seq is unknown).
using IMSeqCommandLookup = std::function<std::int32_t(std::uint32_t seq)>;

class IMProtobufInPacketParser {
public:
    IMProtobufInPacketParser() = delete;
    /// None for an op outside 1 to 4. An element of the body (or the body)
    /// that does not decode is dropped with an error line; the others stand.
    static std::optional<IMReceivedPackets> parse(const IMInPacketProtobuf& packet, const IMSeqCommandLookup& lookup);
    static IMReceivedPackets parseRequest(const IMInPacketProtobuf& packet);
    static IMReceivedPackets parseResponse(const IMInPacketProtobuf& packet, const IMSeqCommandLookup& lookup);
    static IMReceivedPackets parse_HEARTBEAT(const IMInPacketProtobuf& packet);
    static IMReceivedPackets parse_HEARTBEAT_ACK(const IMInPacketProtobuf& packet);
};

#pragma once
// The process-wide packet factory: the request sequence counter, the table of
// sent requests by seq (entries leave when their response is parsed, their
// packet fails or is cancelled), the signed-in user's id and point id, and the
// body cipher of the current login.
//
// The encryption type asked for the next login (setEncryptType, the engine's
// AES switch, the server's -32604) is kept apart from the (type, key) pair made
// when the login packet is built; every body sent or received after that login
// uses that pair, read as one snapshot under the factory's one lock.
//
// Thread safety: any thread.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/src/IMCore/Protobuf/IMPacketRecords.h"

class IMOutPacketProtobufCreatManager {
public:
    static IMOutPacketProtobufCreatManager& sharedManager();

    std::shared_ptr<IMOutPacketProtobuf> createProtobuf_IMOutPacket(std::uint8_t op);
    void finishPacketBuild(IMOutPacketProtobuf& packet, const imsdk::pb::Body& body, std::int32_t cmdID,
                           std::uint32_t seq);

    std::shared_ptr<IMOutPacketProtobuf> creat_KEEP_ALIVE();
    std::shared_ptr<IMOutPacketProtobuf> creat_HEARTBEAT_ACK();
    /// None when the token cannot be made or does not fit the RSA key: the
    /// login then fails visibly instead of going out empty.
    std::shared_ptr<IMOutPacketProtobuf> creat_AUTH_REQUEST();
    std::shared_ptr<IMOutPacketProtobuf> creat_SET_USER_CONFIG_REQUEST(std::uint32_t startHour,
                                                                       std::uint32_t startMinute, std::uint32_t endHour,
                                                                       std::uint32_t endMinute,
                                                                       const std::string& apnsToken,
                                                                       const std::string& voipToken);
    std::shared_ptr<IMOutPacketProtobuf> creat_DELETE_USER_CONFIG_REQUEST();
    std::shared_ptr<IMOutPacketProtobuf> creat_SEND_CONV_MSG_REQUEST(const std::string& convId,
                                                                     const std::string& content, std::int64_t qosFlag);
    std::shared_ptr<IMOutPacketProtobuf> creat_SEND_CONV_MSG_REQUEST(const std::string& convId,
                                                                     const std::string& content, bool resendFlag,
                                                                     std::uint32_t seqNum, std::uint64_t time);
    std::shared_ptr<IMOutPacketProtobuf> creat_SEND_ACK_INBOX_MSG_REQ(const std::string& inboxMsgId);
    std::shared_ptr<IMOutPacketProtobuf> creat_SEND_MARK_READ_CONV_MSG(std::int64_t convMsgId,
                                                                       const std::string& convId);
    std::shared_ptr<IMOutPacketProtobuf> creat_GET_CONV_READ_CURSOR_BATCH(const std::vector<std::string>& convIds);
    std::shared_ptr<IMOutPacketProtobuf> creat_SyncUnreadTotal_REQUEST(std::uint32_t unreadTotal);
    std::shared_ptr<IMOutPacketProtobuf> creat_GetInboxMessage_REQUEST(std::uint64_t inboxMsgId, std::uint32_t limit);
    std::shared_ptr<IMOutPacketProtobuf> creat_GetConvMessage_REQUEST(const std::string& convId, std::uint64_t msgId,
                                                                      std::uint32_t limit);
    std::shared_ptr<IMOutPacketProtobuf> creat_RECALL_MSG_REQUEST(std::uint64_t msgTime, const std::string& convID);
    std::shared_ptr<IMOutPacketProtobuf> creat_OnlineState_REQUEST(const std::vector<std::string>& uids);

    /// The token text of the authentication request (also makes the login key
    /// for types 1 and 2); none when no token can be made.
    std::optional<std::string> getMacToken();
    std::string getDeviceName();
    std::string getI18NLanguage();

    std::optional<std::string> encryptData(const std::optional<std::string>& bytes);
    std::optional<std::string> decryptData(const std::optional<std::string>& bytes);

    std::uint32_t packetSeq() const { return counter_.load(); }
    /// Takes the command of a sent request out of the table (0 when unknown).
    std::int32_t takeCommandForSeq(std::uint32_t seq);
    /// Forgets a sent request whose packet failed or was cancelled.
    void forgetSeq(std::uint32_t seq);
    std::map<std::uint32_t, std::int32_t> sendPacketCmdDic() const;

    void setUserId(const std::string& userId);
    std::string getUserId() const;
    void setPointID(std::uint64_t pointID);
    std::uint64_t getPointID() const;
    /// The type the next login asks for.
    void setEncryptType(std::uint64_t type);
    std::uint64_t encryptType() const;
    /// The (type, key) pair of the current login.
    std::pair<std::uint64_t, std::optional<std::string>> loginCipher() const;
    std::optional<std::string> xxTeaKey() const;
    /// Replaces the key of the current login (the login packet sets it itself).
    void setXxTeaKey(std::optional<std::string> key);

    /// Back to the state of a new process (tests).
    void resetForTesting();
    /// Sets the pair of the current login as a login would (tests).
    void useLoginCipherForTesting(std::uint64_t type, std::optional<std::string> key);

private:
    IMOutPacketProtobufCreatManager() = default;
    std::uint32_t nextSeq() { return ++counter_; }
    imsdk::pb::Uri ownPoint(const char* serviceType) const;
    imsdk::pb::Uri syncUser() const;
    static imsdk::pb::Uri conversation(const std::string& convId);
    std::shared_ptr<IMOutPacketProtobuf> request(std::int32_t cmd, const google::protobuf::Message& message,
                                                 const std::optional<imsdk::pb::Uri>& from,
                                                 const std::optional<imsdk::pb::Uri>& target,
                                                 std::optional<std::uint32_t> givenSeq = std::nullopt);

    mutable std::mutex lock_;
    std::atomic<std::uint32_t> counter_{0};
    std::map<std::uint32_t, std::int32_t> table_;
    std::uint64_t requestedType_ = 0;
    std::uint64_t loginType_ = 0;
    std::optional<std::string> loginKey_;
    std::string userId_;
    std::uint64_t pointID_ = 0;
    bool hostRegistered_ = false;
};

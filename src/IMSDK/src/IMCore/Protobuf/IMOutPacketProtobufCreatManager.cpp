#include "IMSDK/src/IMCore/Protobuf/IMOutPacketProtobufCreatManager.h"

#include <cstdio>

#include "ApnsProviderServerMethods.pb.h"
#include "Common.pb.h"
#include "ConversationServerMethods.pb.h"
#include "IMSDK/src/IMCore/IMPacketSettings.h"
#include "IMSDK/src/IMCore/IMProtocolCipher.h"
#include "IMSDK/src/Util/IMLog.h"
#include "IMSDK/src/Util/IMSLanguage.h"
#include "IMSDK/src/Util/ServerTime.h"
#include "IMSDK/src/proto/IMProtobuf.h"
#include "InstantMessagingServerMethods.pb.h"
#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"
#include "UCSDK/UCServiceHosts.h"
#include "UserAccessServerClientMethods.pb.h"
#include "plat/Bundle.h"
#include "plat/Clock.h"
#include "plat/Json.h"
#include "plat/StringUtils.h"
#include "plat/URLRequest.h"
#include "plat/UserDefaults.h"

namespace pb = imsdk::pb;

namespace {
constexpr std::uint32_t kPlatformType = 2;
constexpr const char* kDeviceNameKey = "kIMS_Auth_Device_Name_Key";
}  // namespace

IMOutPacketProtobufCreatManager& IMOutPacketProtobufCreatManager::sharedManager() {
    static IMOutPacketProtobufCreatManager* manager = new IMOutPacketProtobufCreatManager();
    return *manager;
}

void IMOutPacketProtobufCreatManager::resetForTesting() {
    std::lock_guard guard(lock_);
    counter_ = 0;
    table_.clear();
    requestedType_ = loginType_ = 0;
    loginKey_.reset();
    userId_.clear();
    pointID_ = 0;
    hostRegistered_ = false;
}

void IMOutPacketProtobufCreatManager::useLoginCipherForTesting(std::uint64_t type, std::optional<std::string> key) {
    std::lock_guard guard(lock_);
    loginType_ = type;
    loginKey_ = std::move(key);
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::createProtobuf_IMOutPacket(std::uint8_t op) {
    auto packet = std::make_shared<IMOutPacketProtobuf>();
    packet->packetHeader = IMPacketHeaderProtobuf{kIMFrameMagic, kIMFrameVersion, op, 0};
    IMProtobufPacketHeaderParser::appendHeader(packet->packetHeader, packet->headerData);
    return packet;
}

void IMOutPacketProtobufCreatManager::finishPacketBuild(IMOutPacketProtobuf& packet, const pb::Body& body,
                                                        std::int32_t cmdID, std::uint32_t seq) {
    packet.bodyData = pb::data(body);
    packet.cmdID = cmdID;
    packet.firstReqSeq = seq;
    packet.seqArray.push_back(seq);
    std::lock_guard guard(lock_);
    table_[seq] = cmdID;
}

pb::Uri IMOutPacketProtobufCreatManager::ownPoint(const char* serviceType) const {
    pb::UriResourceUserPoint point;
    {
        std::lock_guard guard(lock_);
        point.set_uid(userId_);
        point.set_point_id(pointID_);
    }
    point.set_platform_type(kPlatformType);
    pb::Uri uri;
    if (serviceType) uri.set_service_type(serviceType);
    uri.set_resource_type(1);
    uri.set_resource_data(pb::data(point));
    return uri;
}

pb::Uri IMOutPacketProtobufCreatManager::syncUser() const {
    pb::UriResourceUser user;
    user.set_uid(getUserId());
    pb::Uri uri;
    uri.set_service_type("sync");
    uri.set_resource_data(pb::data(user));
    return uri;
}

pb::Uri IMOutPacketProtobufCreatManager::conversation(const std::string& convId) {
    pb::UriResourceConversation conv;
    conv.set_convid(convId);
    pb::Uri uri;
    uri.set_service_type("disp");
    uri.set_resource_type(4);
    uri.set_resource_data(pb::data(conv));
    return uri;
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::request(std::int32_t cmd,
                                                                              const google::protobuf::Message& message,
                                                                              const std::optional<pb::Uri>& from,
                                                                              const std::optional<pb::Uri>& target,
                                                                              std::optional<std::uint32_t> givenSeq) {
    auto packet = createProtobuf_IMOutPacket(OpRequest);
    const std::uint32_t seq = givenSeq ? *givenSeq : nextSeq();
    pb::RequestMsg requestMsg;
    requestMsg.set_method_id(cmd);
    requestMsg.set_seq(seq);
    requestMsg.set_data_append(pb::data(message));
    pb::Body body;
    if (from) *body.mutable_from() = *from;
    if (target) *body.add_targets() = *target;
    body.add_msgs(pb::data(requestMsg));
    finishPacketBuild(*packet, body, cmd, seq);
    return packet;
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_KEEP_ALIVE() {
    return createProtobuf_IMOutPacket(OpHeartbeat);
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_HEARTBEAT_ACK() {
    return createProtobuf_IMOutPacket(OpHeartbeatAck);
}

std::optional<std::string> IMOutPacketProtobufCreatManager::getMacToken() {
    const IMPacketSettings settings = IMPacketSettings::current();
    const std::string base = "http://" + settings.macHost;
    {
        std::lock_guard guard(lock_);
        if (!hostRegistered_) hostRegistered_ = UCServiceHosts::shared().addServiceBaseURL(base);
    }
    plat::URLRequest pseudo(base + "/id=" + getUserId());
    pseudo.setHTTPMethod("POST");
    IMLogInfo("%s", (base + "/id=" + getUserId()).c_str());
    MUPHTTPRequestHandlePool::sharedPool().HandleBeforeRequest(pseudo);
    std::string header = pseudo.valueForHTTPHeaderField("Authorization").value_or("");
    // The header is MAC id="<token>",nonce="<nonce>",mac="<mac>".
    std::vector<std::string> parts;
    for (std::string_view name : {"MAC id=\"", "nonce=\"", "mac=\""}) {
        const auto at = header.find(name);
        if (at == std::string::npos) break;
        const auto start = at + name.size();
        const auto end = header.find('"', start);
        if (end == std::string::npos) break;
        parts.push_back(header.substr(start, end - start));
    }
    std::uint64_t type;
    {
        std::lock_guard guard(lock_);
        type = requestedType_;
    }
    plat::Dictionary token;
    std::optional<std::string> key;
    if (type == 1 || type == 2) {
        key = type == 1 ? UUIDAlgorithm::generateUUID16() : UUIDAlgorithm::generateUUID32();
        if (parts.size() > 0) token.set("t", parts[0]);
        if (parts.size() > 2) token.set("m", parts[2]);
        if (parts.size() > 1) token.set("n", parts[1]);
        token.set("k", *key);
    } else {
        if (parts.size() > 0) token.set("access_token", parts[0]);
        if (parts.size() > 2) token.set("mac", parts[2]);
        if (parts.size() > 1) token.set("nonce", parts[1]);
    }
    {
        // The pair of this login: every body after it uses this type and key.
        std::lock_guard guard(lock_);
        loginType_ = type;
        if (key)
            loginKey_ = key;
        else if (type == 0)
            loginKey_.reset();
    }
    plat::JsonWriteOptions options;
    options.prettyPrinted = true;
    options.withoutEscapingSlashes = true;
    auto json = plat::Json::write(plat::Value(token), options);
    if (!json || token.empty()) {
        IMLogError("token登陆: mac 为空");
        return std::nullopt;
    }
    IMLogDebug("token login being prepared");
    if (type == 0) return *json;
    std::string sealed = RSAAlgorithm::encrypt(*json);
    if (sealed.empty()) {
        IMLogError("login token could not be sealed (%zu bytes)", json->size());
        return std::nullopt;
    }
    return sealed;
}

std::string IMOutPacketProtobufCreatManager::getDeviceName() {
    auto defaults = plat::UserDefaults::standard();
    std::string name = defaults->stringForKey(kDeviceNameKey);
    if (!name.empty()) return name;
    char when[64];
    std::snprintf(when, sizeof when, "%f", plat::Clock::now());
    name = plat::Bundle::mainBundle()->bundleIdentifier() + ".unknown@" + when;
    (void)defaults->setObject(plat::Value(name), kDeviceNameKey);
    (void)defaults->synchronize();
    return name;
}

std::string IMOutPacketProtobufCreatManager::getI18NLanguage() {
    const std::string language = IMSLanguage::currentLanguage();
    if (language == "zh-Hans" || language == "zh-Hant") return "cn";
    if (language.starts_with("en")) return "en";
    if (language == "id") return "ID";
    return "def";
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_AUTH_REQUEST() {
    auto token = getMacToken();
    if (!token) return nullptr;
    plat::Dictionary info;
    const plat::Value version = plat::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleShortVersionString");
    info.set("version",
             version.isString() && !version.asString().empty() ? version.asString() : std::string("unknown"));
    info.set("device_name", getDeviceName());
    const auto status = MUPNetworkReachabilityManager::sharedManager()->networkReachabilityStatus();
    info.set("network_type", status == plat::ReachabilityStatus::NotReachable       ? "NotReachable"
                             : status == plat::ReachabilityStatus::ReachableViaWWAN ? "WWAN"
                             : status == plat::ReachabilityStatus::ReachableViaWiFi ? "WIFI"
                                                                                    : "unknown");
    info.set("encrypt", std::to_string(loginCipher().first));
    plat::JsonWriteOptions options;
    options.prettyPrinted = true;
    const std::string loginInfo = plat::Json::write(plat::Value(info), options).valueOr(std::string());
    IMLogInfo("login info %s", loginInfo.c_str());
    pb::AuthRequest auth;
    auth.set_platform_type(kPlatformType);
    auth.set_uid(getUserId());
    auth.set_auth_data(*token);
    auth.set_login_info(loginInfo);
    auto packet = request(CMDID_AUTH, auth, std::nullopt, std::nullopt);
    packet->setInitialTimeOutSeconds(10);
    return packet;
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_SET_USER_CONFIG_REQUEST(
    std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, const std::string& apnsToken,
    const std::string& voipToken) {
    pb::SetUserConfigRequest message;
    auto* cfg = message.mutable_cfg();
    cfg->set_token(apnsToken);
    cfg->set_appid(plat::Bundle::mainBundle()->bundleIdentifier());
    cfg->set_sound("default_random");
    const std::string language = getI18NLanguage();
    IMLogDebug("apns i18n: %s", language.c_str());
    cfg->set_i18n(language);
    cfg->set_voip_token(voipToken);
    auto packet = request(CMDID_SET_USER_CONFIG, message, std::nullopt, ownPoint("apns"));
    packet->timeOutEnable = false;
    return packet;
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_DELETE_USER_CONFIG_REQUEST() {
    return request(CMDID_DELETE_USER_CONFIG, pb::DeleteUserConfigRequest(), std::nullopt, ownPoint("apns"));
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_SEND_CONV_MSG_REQUEST(
    const std::string& convId, const std::string& content, std::int64_t qosFlag) {
    const std::uint64_t now = ServerTime::time();
    const std::uint32_t seq = nextSeq();
    pb::SendConvMsgRequest message;
    message.set_content(content);
    message.set_qos_flag(static_cast<std::uint32_t>(qosFlag));
    message.set_msg_seq(now << 32 | seq);
    auto packet = request(CMDID_SEND_CONV_MSG, message, std::nullopt, conversation(convId), seq);
    packet->time = now;
    packet->timeOutEnable = qosFlag != 0;
    return packet;
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_SEND_CONV_MSG_REQUEST(
    const std::string& convId, const std::string& content, bool resendFlag, std::uint32_t seqNum, std::uint64_t time) {
    pb::SendConvMsgRequest message;
    message.set_content(content);
    message.set_qos_flag(0);
    message.set_msg_seq(time << 32 | seqNum);
    message.set_resend_flag(resendFlag ? 1 : 0);
    auto packet = request(CMDID_SEND_CONV_MSG, message, std::nullopt, conversation(convId), seqNum);
    packet->time = time;
    packet->timeOutEnable = false;
    return packet;
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_SEND_ACK_INBOX_MSG_REQ(
    const std::string& inboxMsgId) {
    pb::AckInboxMsgRequest message;
    message.set_inbox_msg_id(std::strtoull(inboxMsgId.c_str(), nullptr, 10));
    return request(CMDID_ACK_INBOX_MSG, message, ownPoint(nullptr), syncUser());
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_SEND_MARK_READ_CONV_MSG(
    std::int64_t convMsgId, const std::string& convId) {
    pb::MarkreadConvMsgRequest message;
    message.set_conv_msg_id(static_cast<std::uint64_t>(convMsgId));
    auto packet = request(CMDID_MARK_READ_CONV_MSG, message, ownPoint(nullptr), conversation(convId));
    packet->timeOutEnable = false;
    return packet;
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_GET_CONV_READ_CURSOR_BATCH(
    const std::vector<std::string>& convIds) {
    pb::GetConvReadCursorBatchRequest message;
    for (const auto& id : convIds) message.add_conv()->set_convid(id);
    return request(CMDID_GET_CONV_READ_CURSOR_BATCH, message, ownPoint("disp"), conversation("atwill"));
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_SyncUnreadTotal_REQUEST(
    std::uint32_t unreadTotal) {
    pb::SyncUnreadTotalToServerRequest message;
    message.set_unread_total(unreadTotal);
    return request(CMDID_SYNC_UNREADTOTAL_TO_SEARVER, message, ownPoint(nullptr), syncUser());
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_GetInboxMessage_REQUEST(
    std::uint64_t inboxMsgId, std::uint32_t limit) {
    pb::GetInboxMsgRequest message;
    message.set_inbox_msg_id(inboxMsgId);
    message.set_limit(limit);
    auto packet = request(CMDID_GET_INBOX_MSG, message, ownPoint(nullptr), syncUser());
    packet->setTimeOutSeconds(10);
    return packet;
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_GetConvMessage_REQUEST(
    const std::string& convId, std::uint64_t msgId, std::uint32_t limit) {
    pb::GetConvMsgRequest message;
    message.set_conv_msg_id(msgId);
    message.set_limit(limit);
    auto packet = request(CMDID_GET_CONV_MSG, message, ownPoint(nullptr), conversation(convId));
    packet->setTimeOutSeconds(30);
    return packet;
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_RECALL_MSG_REQUEST(
    std::uint64_t msgTime, const std::string& convID) {
    pb::RecallMsgRequest message;
    message.set_msg_time(msgTime);
    return request(CMDID_RECALL_MSG, message, std::nullopt, conversation(convID));
}

std::shared_ptr<IMOutPacketProtobuf> IMOutPacketProtobufCreatManager::creat_OnlineState_REQUEST(
    const std::vector<std::string>& uids) {
    pb::QueryOnlineInfoRequest message;
    for (const auto& uid : uids) message.add_uid(uid);
    auto packet = request(CMDID_QUERY_ONLINE_INFO, message, ownPoint(nullptr), syncUser());
    packet->timeOutEnable = false;
    return packet;
}

std::optional<std::string> IMOutPacketProtobufCreatManager::encryptData(const std::optional<std::string>& bytes) {
    if (!bytes) return std::nullopt;
    const auto [type, key] = loginCipher();
    if (type == 0) return bytes;
    if (type == 1) return XXTea::encrypt(bytes, key);
    if (type == 2) return AES256Algorithm::encrypt(bytes, key);
    return std::nullopt;
}

std::optional<std::string> IMOutPacketProtobufCreatManager::decryptData(const std::optional<std::string>& bytes) {
    if (!bytes) return std::nullopt;
    const auto [type, key] = loginCipher();
    if (type == 0) return bytes;
    if (type == 1) return XXTea::decrypt(bytes, key);
    if (type == 2) return AES256Algorithm::decrypt(bytes, key);
    return std::nullopt;
}

std::int32_t IMOutPacketProtobufCreatManager::takeCommandForSeq(std::uint32_t seq) {
    std::lock_guard guard(lock_);
    auto found = table_.find(seq);
    if (found == table_.end()) return 0;
    const std::int32_t command = found->second;
    table_.erase(found);
    return command;
}

void IMOutPacketProtobufCreatManager::forgetSeq(std::uint32_t seq) {
    std::lock_guard guard(lock_);
    table_.erase(seq);
}

std::map<std::uint32_t, std::int32_t> IMOutPacketProtobufCreatManager::sendPacketCmdDic() const {
    std::lock_guard guard(lock_);
    return table_;
}

void IMOutPacketProtobufCreatManager::setUserId(const std::string& userId) {
    IMLogInfo("uid: %s", userId.c_str());
    std::lock_guard guard(lock_);
    if (userId != userId_) {
        // A new user's requests never carry the previous user's point or key.
        pointID_ = 0;
        loginType_ = 0;
        loginKey_.reset();
    }
    userId_ = userId;
}

std::string IMOutPacketProtobufCreatManager::getUserId() const {
    std::lock_guard guard(lock_);
    return userId_;
}

void IMOutPacketProtobufCreatManager::setPointID(std::uint64_t pointID) {
    std::lock_guard guard(lock_);
    pointID_ = pointID;
}

std::uint64_t IMOutPacketProtobufCreatManager::getPointID() const {
    std::lock_guard guard(lock_);
    return pointID_;
}

void IMOutPacketProtobufCreatManager::setEncryptType(std::uint64_t type) {
    std::lock_guard guard(lock_);
    requestedType_ = type;
}

std::uint64_t IMOutPacketProtobufCreatManager::encryptType() const {
    std::lock_guard guard(lock_);
    return requestedType_;
}

std::pair<std::uint64_t, std::optional<std::string>> IMOutPacketProtobufCreatManager::loginCipher() const {
    std::lock_guard guard(lock_);
    return {loginType_, loginKey_};
}

std::optional<std::string> IMOutPacketProtobufCreatManager::xxTeaKey() const { return loginCipher().second; }

void IMOutPacketProtobufCreatManager::setXxTeaKey(std::optional<std::string> key) {
    std::lock_guard guard(lock_);
    loginKey_ = std::move(key);
}

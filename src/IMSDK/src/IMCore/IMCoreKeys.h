#pragma once
// The vocabulary of core messages: the type numbers and the content keys with
// the kind of value each key holds.
//
// Values are plat::Values of the kind the table gives, so that a reader can
// rely on it: unsigned and signed 64-bit numbers and signed 32-bit numbers are
// Integer values (an unsigned 64-bit number keeps its 64 bits: numbers above
// the signed range are stored as the signed number with the same bits and read
// back with IMCoreMessage::u64), booleans Bool, bytes Data, texts String,
// lists Array. Keys whose value the table leaves to the caller (the push
// settings' hours and minutes) or whose kind depends on the direction (the
// mark-read message id, the arrived conversation type and time of locally
// wrapped search results) are of kind Any.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "plat/Value.h"

enum IMCoreNotifyType : std::int64_t {
    IMCoreNotifyConnectionStatus = 0,
    IMCoreNotifyConvMsgArrived = 1,
    IMCoreNotifyAckInboxMsg = 3,
    IMCoreNotifySendConvMsg = 4,
    IMCoreNotifyKickedOffline = 5,
    IMCoreNotifyMarkReadConvMsg = 6,
    IMCoreNotifyGetMaxReadConvMsgId = 7,
    IMCoreNotifyGetConvMsg = 8,
    IMCoreNotifySetUserConfig = 9,
    IMCoreNotifyDeleteUserConfig = 10,
    IMCoreNotifyInboxMsgArrivedBatch = 11,
    IMCoreNotifyGetConvReadCursorBatch = 12,
    IMCoreNotifySyncUnreadTotal = 13,
    IMCoreNotifyGetInboxMsg = 14,
    IMCoreNotifyRecallMessage = 15,
    IMCoreNotifyOnlineInfo = 16,
    IMCoreNotifyGetConvMsgPage = 17,
};

// The socket status inside the engine ("kCN_CSC_STATUS").
enum IMCoreStatus : std::int64_t {
    IMCoreStatusConnected = 1,
    IMCoreStatusConnecting = 2,
    IMCoreStatusDisConnected = 3,
};

enum class IMCoreValueKind { UInt64, Int64, Int32, UInt32, Bool, Data, Text, Array, Any };

inline constexpr const char* kCN_CSC_STATUS = "kCN_CSC_STATUS";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_CONVERSATION_ID = "kCN_CONV_MSG_ARRIVED_CONVERSATION_ID";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_CONVERSATION_TYPE = "kCN_CONV_MSG_ARRIVED_CONVERSATION_TYPE";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_SENDER_ID = "kCN_CONV_MSG_ARRIVED_SENDER_ID";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_MSG_ID = "kCN_CONV_MSG_ARRIVED_MSG_ID";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_MSG_TIME = "kCN_CONV_MSG_ARRIVED_MSG_TIME";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_CONTENT = "kCN_CONV_MSG_ARRIVED_CONTENT";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_INBOX_MSG_ID = "kCN_CONV_MSG_ARRIVED_INBOX_MSG_ID";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_IS_READ = "kCN_CONV_MSG_ARRIVED_IS_READ";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_IS_LISTEN = "kCN_CONV_MSG_ARRIVED_IS_LISTEN";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_NEED_ACK = "kCN_CONV_MSG_ARRIVED_NEED_ACK";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_IS_SENDBYMYSELF = "kCN_CONV_MSG_ARRIVED_IS_SENDBYMYSELF";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_IS_RECALL = "kCN_CONV_MSG_ARRIVED_IS_RECALL";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_MSG_BATCH = "kCN_CONV_MSG_ARRIVED_MSG_BATCH";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_MSG_REMAIN = "kCN_CONV_MSG_ARRIVED_MSG_REMAIN";
inline constexpr const char* kCN_CONV_MSG_ARRIVED_MAX_INBOX_ID = "kCN_CONV_MSG_ARRIVED_MAX_INBOX_ID";
inline constexpr const char* kCN_ACK_INBOX_MSG_REQ_INBOX_MSG_ID = "kCN_ACK_INBOX_MSG_REQ_INBOX_MSG_ID";
inline constexpr const char* kCN_SEND_CONV_MSG_CONVERSATION_ID = "kCN_SEND_CONV_MSG_CONVERSATION_ID";
inline constexpr const char* kCN_SEND_CONV_MSG_CONVERSATION_TYPE = "kCN_SEND_CONV_MSG_CONVERSATION_TYPE";
inline constexpr const char* kCN_SEND_CONV_MSG_CONVERSATION_CONTENT = "kCN_SEND_CONV_MSG_CONVERSATION_CONTENT";
inline constexpr const char* kCN_SEND_CONV_MSG_CONVERSATION_QOS = "kCN_SEND_CONV_MSG_CONVERSATION_QOS";
inline constexpr const char* kCN_SEND_CONV_MSG_CONVERSATION_RESPONSE_MSG_ID =
    "kCN_SEND_CONV_MSG_CONVERSATION_RESPONSE_MSG_ID";
inline constexpr const char* kCN_SEND_CONV_MSG_CONVERSATION_RESPONSE_MSG_TIME =
    "kCN_SEND_CONV_MSG_CONVERSATION_RESPONSE_MSG_TIME";
inline constexpr const char* kCN_MARK_READ_CONV_MSG_REQ_MSG_ID = "kCN_MARK_READ_CONV_MSG_REQ_MSG_ID";
inline constexpr const char* kCN_MARK_READ_CONV_MSG_REQ_CONV_ID = "kCN_MARK_READ_CONV_MSG_REQ_CONV_ID";
inline constexpr const char* kCN_SET_USER_CONFIG_TOKEN = "kCN_SET_USER_CONFIG_TOKEN";
inline constexpr const char* kCN_SET_USER_CONFIG_VOIP_TOKEN = "kCN_SET_USER_CONFIG_VOIP_TOKEN";
inline constexpr const char* kCN_SET_USER_CONFIG_START_HOUR = "kCN_SET_USER_CONFIG_START_HOUR";
inline constexpr const char* kCN_SET_USER_CONFIG_START_MINUTES = "kCN_SET_USER_CONFIG_START_MINUTES";
inline constexpr const char* kCN_SET_USER_CONFIG_END_HOUR = "kCN_SET_USER_CONFIG_END_HOUR";
inline constexpr const char* kCN_SET_USER_CONFIG_END_MINUTES = "kCN_SET_USER_CONFIG_END_MINUTES";
inline constexpr const char* kCN_GET_CONV_READ_CURSOR_BATCH_CONV_IDS = "kCN_GET_CONV_READ_CURSOR_BATCH_CONV_IDS";
inline constexpr const char* kCN_GET_CONV_READ_CURSOR_BATCH_RESP_CONV_IDS =
    "kCN_GET_CONV_READ_CURSOR_BATCH_RESP_CONV_IDS";
inline constexpr const char* kCN_GET_CONV_READ_CURSOR_BATCH_RESP_CONV_ID =
    "kCN_GET_CONV_READ_CURSOR_BATCH_RESP_CONV_ID";
inline constexpr const char* kCN_GET_CONV_READ_CURSOR_BATCH_RESP_CONV_CURSOR =
    "kCN_GET_CONV_READ_CURSOR_BATCH_RESP_CONV_CURSOR";
inline constexpr const char* kCN_SYNC_UNREAD_TOTAL_TO_SERVICEE = "kCN_SYNC_UNREAD_TOTAL_TO_SERVICEE";
inline constexpr const char* kCN_GET_INBOX_MSG_INBOX_MSG_ID = "kCN_GET_INBOX_MSG_INBOX_MSG_ID";
inline constexpr const char* kCN_GET_INBOX_MSG_LIMIT = "kCN_GET_INBOX_MSG_LIMIT";
inline constexpr const char* kCN_RECALL_MESSAGE_CONV_ID = "kCN_RECALL_MESSAGE_CONV_ID";
inline constexpr const char* kCN_RECALL_MESSAGE_TIME = "kCN_RECALL_MESSAGE_TIME";
inline constexpr const char* kCN_RECALL_MESSAGE_RESPONSE_TIME = "kCN_RECALL_MESSAGE_RESPONSE_TIME";
inline constexpr const char* kCN_GET_ONLINESTATE_UID = "kCN_GET_ONLINESTATE_UID";
inline constexpr const char* kCN_ONLINEINFO_RESPONSE = "kCN_ONLINEINFO_RESPONSE";
inline constexpr const char* kCN_ONLINEINFO_UID = "kCN_ONLINEINFO_UID";
inline constexpr const char* kCN_ONLINEINFO_PLATEFORME_TYPE = "kCN_ONLINEINFO_PLATEFORME_TYPE";
inline constexpr const char* kCN_ONLINEINFO_IOS_PUSHING = "kCN_ONLINEINFO_IOS_PUSHING";
inline constexpr const char* kCN_GET_CONV_MSG_CONV_MSG_ID = "kCN_GET_CONV_MSG_CONV_MSG_ID";
inline constexpr const char* kCN_GET_CONV_MSG_LIMIT = "kCN_GET_CONV_MSG_LIMIT";

class IMCoreKeys {
public:
    IMCoreKeys() = delete;

    /// The kind a key's value has; none for a text that is no content key.
    static std::optional<IMCoreValueKind> kindOf(std::string_view key);
    /// Whether `value` is of the kind `key` takes (numbers of a narrower kind
    /// must lie in its range).
    static bool conforms(std::string_view key, const plat::Value& value);
    /// Every content key, in the order of the table.
    static const std::vector<std::string_view>& allKeys();
};

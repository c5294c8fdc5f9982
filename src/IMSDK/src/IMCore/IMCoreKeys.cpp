#include "IMSDK/src/IMCore/IMCoreKeys.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Kind = IMCoreValueKind;

const std::vector<std::pair<std::string_view, Kind>>& table() {
    static const std::vector<std::pair<std::string_view, Kind>> entries = {
        {kCN_CSC_STATUS, Kind::Int64},
        {kCN_CONV_MSG_ARRIVED_CONVERSATION_ID, Kind::Text},
        {kCN_CONV_MSG_ARRIVED_CONVERSATION_TYPE, Kind::Any},
        {kCN_CONV_MSG_ARRIVED_SENDER_ID, Kind::Text},
        {kCN_CONV_MSG_ARRIVED_MSG_ID, Kind::UInt64},
        {kCN_CONV_MSG_ARRIVED_MSG_TIME, Kind::Any},
        {kCN_CONV_MSG_ARRIVED_CONTENT, Kind::Data},
        {kCN_CONV_MSG_ARRIVED_INBOX_MSG_ID, Kind::UInt64},
        {kCN_CONV_MSG_ARRIVED_IS_READ, Kind::Bool},
        {kCN_CONV_MSG_ARRIVED_IS_LISTEN, Kind::Bool},
        {kCN_CONV_MSG_ARRIVED_NEED_ACK, Kind::Bool},
        {kCN_CONV_MSG_ARRIVED_IS_SENDBYMYSELF, Kind::Bool},
        {kCN_CONV_MSG_ARRIVED_IS_RECALL, Kind::Bool},
        {kCN_CONV_MSG_ARRIVED_MSG_BATCH, Kind::Array},
        {kCN_CONV_MSG_ARRIVED_MSG_REMAIN, Kind::Int64},
        {kCN_CONV_MSG_ARRIVED_MAX_INBOX_ID, Kind::Int64},
        {kCN_ACK_INBOX_MSG_REQ_INBOX_MSG_ID, Kind::UInt64},
        {kCN_SEND_CONV_MSG_CONVERSATION_ID, Kind::Text},
        {kCN_SEND_CONV_MSG_CONVERSATION_TYPE, Kind::Text},
        {kCN_SEND_CONV_MSG_CONVERSATION_CONTENT, Kind::Data},
        {kCN_SEND_CONV_MSG_CONVERSATION_QOS, Kind::Int64},
        {kCN_SEND_CONV_MSG_CONVERSATION_RESPONSE_MSG_ID, Kind::UInt64},
        {kCN_SEND_CONV_MSG_CONVERSATION_RESPONSE_MSG_TIME, Kind::UInt64},
        {kCN_MARK_READ_CONV_MSG_REQ_MSG_ID, Kind::Any},
        {kCN_MARK_READ_CONV_MSG_REQ_CONV_ID, Kind::Text},
        {kCN_SET_USER_CONFIG_TOKEN, Kind::Text},
        {kCN_SET_USER_CONFIG_VOIP_TOKEN, Kind::Text},
        {kCN_SET_USER_CONFIG_START_HOUR, Kind::Any},
        {kCN_SET_USER_CONFIG_START_MINUTES, Kind::Any},
        {kCN_SET_USER_CONFIG_END_HOUR, Kind::Any},
        {kCN_SET_USER_CONFIG_END_MINUTES, Kind::Any},
        {kCN_GET_CONV_READ_CURSOR_BATCH_CONV_IDS, Kind::Array},
        {kCN_GET_CONV_READ_CURSOR_BATCH_RESP_CONV_IDS, Kind::Array},
        {kCN_GET_CONV_READ_CURSOR_BATCH_RESP_CONV_ID, Kind::Text},
        {kCN_GET_CONV_READ_CURSOR_BATCH_RESP_CONV_CURSOR, Kind::UInt64},
        {kCN_SYNC_UNREAD_TOTAL_TO_SERVICEE, Kind::Int32},
        {kCN_GET_INBOX_MSG_INBOX_MSG_ID, Kind::UInt64},
        {kCN_GET_INBOX_MSG_LIMIT, Kind::UInt32},
        {kCN_RECALL_MESSAGE_CONV_ID, Kind::Text},
        {kCN_RECALL_MESSAGE_TIME, Kind::UInt64},
        {kCN_RECALL_MESSAGE_RESPONSE_TIME, Kind::UInt64},
        {kCN_GET_ONLINESTATE_UID, Kind::Array},
        {kCN_ONLINEINFO_RESPONSE, Kind::Array},
        {kCN_ONLINEINFO_UID, Kind::Text},
        {kCN_ONLINEINFO_PLATEFORME_TYPE, Kind::Array},
        {kCN_ONLINEINFO_IOS_PUSHING, Kind::Bool},
        {kCN_GET_CONV_MSG_CONV_MSG_ID, Kind::UInt64},
        {kCN_GET_CONV_MSG_LIMIT, Kind::UInt32},
    };
    return entries;
}

}  // namespace

std::optional<IMCoreValueKind> IMCoreKeys::kindOf(std::string_view key) {
    for (const auto& [name, kind] : table()) {
        if (name == key) return kind;
    }
    return std::nullopt;
}

bool IMCoreKeys::conforms(std::string_view key, const plat::Value& value) {
    const auto kind = kindOf(key);
    if (!kind) return false;
    const std::int64_t* integer = value.getInteger();
    switch (*kind) {
        case Kind::UInt64:
        case Kind::Int64: return integer != nullptr;
        case Kind::Int32:
            return integer && *integer >= std::numeric_limits<std::int32_t>::min() &&
                   *integer <= std::numeric_limits<std::int32_t>::max();
        case Kind::UInt32: return integer && *integer >= 0 && *integer <= std::numeric_limits<std::uint32_t>::max();
        case Kind::Bool: return value.isBool();
        case Kind::Data: return value.isData();
        case Kind::Text: return value.isString();
        case Kind::Array: return value.isArray();
        case Kind::Any: return !value.isNil();
    }
    return false;
}

const std::vector<std::string_view>& IMCoreKeys::allKeys() {
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> out;
        for (const auto& entry : table()) out.push_back(entry.first);
        return out;
    }();
    return keys;
}

// Encodings of the conversation, instant-messaging, roaming, statistics and
// persistence messages, checked by this library, protoc and python3.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ConversationServerMethods.pb.h"
#include "GoldenTable.h"
#include "InstantMessagingServerMethods.pb.h"
#include "Persistence.pb.h"
#include "Roam.pb.h"
#include "Statistics.pb.h"

namespace pb = imsdk::pb;
using imsdk_test::GoldenCase;
using imsdk_test::maker;

namespace {

constexpr std::uint64_t k2To32 = 4294967296ULL;

void fillConvMsg(pb::ConvMsg& m) {
    m.set_sender_uid("9");
    m.set_conv_msg_id(42);
    m.set_msg_time(1);
    m.set_content("x");
}

void fillArrival(pb::InboxMsgArrivedNotify& m) {
    pb::UriResourceUserPoint point;
    point.set_uid("42");
    point.set_point_id(5);
    point.set_platform_type(2);
    m.mutable_sender_ua_uri()->set_resource_data(pb::data(point));
    m.set_inbox_msg_id(7);
    m.set_conv_msg_id(3);
    m.set_msg_time(k2To32);
    m.set_convtype(0);
    m.set_read(false);
    m.set_listen(false);
    m.set_ack(false);
    m.set_content("hi");
}

constexpr const char* kArrivalHex =
    "0A 0A 32 08 0A 02 34 32 10 05 18 02 10 07 18 03 20 80 80 80 80 10 28 00 30 00 38 00 40 00 5A 02 68 69";

const std::vector<GoldenCase>& serviceCases() {
    static const std::vector<GoldenCase> cases{
        {"first sending", "SendConvMsgRequest", maker<pb::SendConvMsgRequest>([](auto& m) {
             m.set_content("hi");
             m.set_qos_flag(0);
             m.set_msg_seq(k2To32 + 7);
         }),
         "0A 02 68 69 10 00 20 87 80 80 80 10", "content: \"hi\"\nqos_flag: 0\nmsg_seq: 4294967303\n",
         R"({"content": "aGk=", "qosFlag": 0, "msgSeq": "4294967303"})"},
        {"re-sending", "SendConvMsgRequest", maker<pb::SendConvMsgRequest>([](auto& m) {
             m.set_content("hi");
             m.set_qos_flag(0);
             m.set_msg_seq(k2To32 + 7);
             m.set_resend_flag(1);
         }),
         "0A 02 68 69 10 00 20 87 80 80 80 10 28 01",
         "content: \"hi\"\nqos_flag: 0\nmsg_seq: 4294967303\nresend_flag: 1\n",
         R"({"content": "aGk=", "qosFlag": 0, "msgSeq": "4294967303", "resendFlag": 1})"},
        {"send answer", "SendConvMsgResponse", maker<pb::SendConvMsgResponse>([](auto& m) {
             m.set_msg_id(42);
             m.set_msg_time(k2To32 + 3);
         }),
         "08 2A 10 83 80 80 80 10", "msg_id: 42\nmsg_time: 4294967299\n",
         R"({"msgId": "42", "msgTime": "4294967299"})"},
        {"mark read", "MarkreadConvMsgRequest",
         maker<pb::MarkreadConvMsgRequest>([](auto& m) { m.set_conv_msg_id(42); }), "08 2A", "conv_msg_id: 42\n",
         R"({"convMsgId": "42"})"},
        {"mark read at 300", "MarkreadConvMsgRequest",
         maker<pb::MarkreadConvMsgRequest>([](auto& m) { m.set_conv_msg_id(300); }), "08 AC 02", "conv_msg_id: 300\n",
         R"({"convMsgId": "300"})"},
        {"highest read id answer", "GetMaxReadConvMsgIDResponse",
         maker<pb::GetMaxReadConvMsgIDResponse>([](auto& m) { m.set_conv_msg_id(1); }), "08 01", "conv_msg_id: 1\n",
         R"({"convMsgId": "1"})"},
        {"history page", "GetConvMsgRequest", maker<pb::GetConvMsgRequest>([](auto& m) {
             m.set_conv_msg_id(300);
             m.set_limit(15);
         }),
         "08 AC 02 10 0F", "conv_msg_id: 300\nlimit: 15\n", R"({"convMsgId": "300", "limit": 15})"},
        {"history answer", "GetConvMsgResponse", maker<pb::GetConvMsgResponse>([](auto& m) {
             auto* msg = m.add_msgs();
             fillConvMsg(*msg);
             msg->set_recall_flag(true);
         }),
         "0A 0C 5A 01 39 60 2A 68 01 72 01 78 78 01",
         "msgs {\n  sender_uid: \"9\"\n  conv_msg_id: 42\n  msg_time: 1\n  content: \"x\"\n  recall_flag: true\n}\n",
         R"({"msgs": [{"senderUid": "9", "convMsgId": "42", "msgTime": "1", "content": "x", "recallFlag": true}]})"},
        {"cursor batch request", "GetConvReadCursorBatchRequest", maker<pb::GetConvReadCursorBatchRequest>([](auto& m) {
             m.add_conv()->set_convid("c1");
             m.add_conv()->set_convid("c2");
         }),
         "0A 04 0A 02 63 31 0A 04 0A 02 63 32", "conv {\n  convid: \"c1\"\n}\nconv {\n  convid: \"c2\"\n}\n",
         R"({"conv": [{"convid": "c1"}, {"convid": "c2"}]})"},
        {"cursor batch answer", "GetConvReadCursorBatchResponse",
         maker<pb::GetConvReadCursorBatchResponse>([](auto& m) {
             auto* cursor = m.add_cursors();
             cursor->mutable_conv()->set_convid("c1");
             cursor->set_cursor(5);
         }),
         "0A 08 0A 04 0A 02 63 31 10 05", "cursors {\n  conv {\n    convid: \"c1\"\n  }\n  cursor: 5\n}\n",
         R"({"cursors": [{"conv": {"convid": "c1"}, "cursor": "5"}]})"},
        {"recall", "RecallMsgRequest", maker<pb::RecallMsgRequest>([](auto& m) { m.set_msg_time(k2To32); }),
         "08 80 80 80 80 10", "msg_time: 4294967296\n", R"({"msgTime": "4294967296"})"},
        {"recall answer", "RecallMsgResponse", maker<pb::RecallMsgResponse>([](auto& m) { m.set_msg_time(5); }),
         "08 05", "msg_time: 5\n", R"({"msgTime": "5"})"},
        {"read elsewhere", "ConvMsgReadNotify", maker<pb::ConvMsgReadNotify>([](auto& m) { m.set_conv_msg_id(7); }),
         "08 07", "conv_msg_id: 7\n", R"({"convMsgId": "7"})"},
        {"arrival", "InboxMsgArrivedNotify", maker<pb::InboxMsgArrivedNotify>(fillArrival), kArrivalHex,
         "sender_ua_uri {\n  resource_data: \"\\n\\00242\\020\\005\\030\\002\"\n}\ninbox_msg_id: 7\nconv_msg_id: 3\n"
         "msg_time: 4294967296\nconvtype: 0\nread: false\nlisten: false\nack: false\ncontent: \"hi\"\n",
         R"({"senderUaUri": {"resourceData": "CgI0MhAFGAI="}, "inboxMsgId": "7", "convMsgId": "3",
             "msgTime": "4294967296", "convtype": 0, "read": false, "listen": false, "ack": false,
             "content": "aGk="})"},
        {"arrival with only ack", "InboxMsgArrivedNotify",
         maker<pb::InboxMsgArrivedNotify>([](auto& m) { m.set_ack(true); }), "40 01",
         "warning:  Input message is missing required fields:  sender_ua_uri, conv_msg_id, msg_time, convtype, read, "
         "listen, content\nack: true\n",
         nullptr},
        {"forwarding with only ack", "ForwardConvMsgRequest",
         maker<pb::ForwardConvMsgRequest>([](auto& m) { m.set_ack(true); }), "20 01",
         "warning:  Input message is missing required fields:  sender_ua_uri, conv_msg_id, msg_time, convtype, "
         "listen, content\nack: true\n",
         nullptr},
        {"forwarding", "ForwardConvMsgRequest", maker<pb::ForwardConvMsgRequest>([](auto& m) {
             m.mutable_sender_ua_uri();
             m.set_conv_msg_id(3);
             m.set_msg_time(4);
             m.set_ack(true);
             m.set_convtype(1);
             m.set_listen(false);
             m.set_content("hi");
         }),
         "0A 00 10 03 18 04 20 01 28 01 30 00 5A 02 68 69",
         "sender_ua_uri {\n}\nconv_msg_id: 3\nmsg_time: 4\nack: true\nconvtype: 1\nlisten: false\ncontent: \"hi\"\n",
         R"({"senderUaUri": {}, "convMsgId": "3", "msgTime": "4", "ack": true, "convtype": 1, "listen": false,
             "content": "aGk="})"},
        {"acknowledgement", "AckInboxMsgRequest", maker<pb::AckInboxMsgRequest>([](auto& m) { m.set_inbox_msg_id(9); }),
         "08 09", "inbox_msg_id: 9\n", R"({"inboxMsgId": "9"})"},
        {"acknowledgement of 300", "AckInboxMsgRequest",
         maker<pb::AckInboxMsgRequest>([](auto& m) { m.set_inbox_msg_id(300); }), "08 AC 02", "inbox_msg_id: 300\n",
         R"({"inboxMsgId": "300"})"},
        {"empty last batch", "InboxMsgArrivedNotifyBatch", maker<pb::InboxMsgArrivedNotifyBatch>([](auto& m) {
             m.set_remain(0);
             m.set_max_inbox_id(300);
         }),
         "10 00 18 AC 02", "remain: 0\nmax_inbox_id: 300\n", R"({"remain": 0, "maxInboxId": "300"})"},
        {"inbox page", "GetInboxMsgRequest", maker<pb::GetInboxMsgRequest>([](auto& m) {
             m.set_inbox_msg_id(250);
             m.set_limit(100);
         }),
         "08 FA 01 10 64", "inbox_msg_id: 250\nlimit: 100\n", R"({"inboxMsgId": "250", "limit": 100})"},
        {"inbox page answer", "GetInboxMsgResponse",
         maker<pb::GetInboxMsgResponse>([](auto& m) { fillArrival(*m.add_msg()); }),
         "0A 22 0A 0A 32 08 0A 02 34 32 10 05 18 02 10 07 18 03 20 80 80 80 80 10 28 00 30 00 38 00 40 00 5A 02 68 69",
         "msg {\n  sender_ua_uri {\n    resource_data: \"\\n\\00242\\020\\005\\030\\002\"\n  }\n  inbox_msg_id: 7\n"
         "  conv_msg_id: 3\n  msg_time: 4294967296\n  convtype: 0\n  read: false\n  listen: false\n  ack: false\n"
         "  content: \"hi\"\n}\n",
         R"({"msg": [{"senderUaUri": {"resourceData": "CgI0MhAFGAI="}, "inboxMsgId": "7", "convMsgId": "3",
             "msgTime": "4294967296", "convtype": 0, "read": false, "listen": false, "ack": false,
             "content": "aGk="}]})"},
        {"unread total zero", "SyncUnreadTotalToServerRequest",
         maker<pb::SyncUnreadTotalToServerRequest>([](auto& m) { m.set_unread_total(0); }), "08 00",
         "unread_total: 0\n", R"({"unreadTotal": 0})"},
        {"presence query", "QueryOnlineInfoRequest", maker<pb::QueryOnlineInfoRequest>([](auto& m) {
             m.add_uid("42");
             m.add_uid("7");
         }),
         "0A 02 34 32 0A 01 37", "uid: \"42\"\nuid: \"7\"\n", R"({"uid": ["42", "7"]})"},
        {"presence entry", "OnlineInfo", maker<pb::OnlineInfo>([](auto& m) {
             m.set_uid("42");
             m.add_online_platform_type(1);
             m.add_online_platform_type(3);
         }),
         "0A 02 34 32 10 01 10 03", "uid: \"42\"\nonline_platform_type: 1\nonline_platform_type: 3\n",
         R"({"uid": "42", "onlinePlatformType": [1, 3]})"},
        {"presence answer", "QueryOnlineInfoResponse", maker<pb::QueryOnlineInfoResponse>([](auto& m) {
             auto* info = m.add_online_infos();
             info->set_uid("42");
             info->add_online_platform_type(2);
             info->set_iospushing(true);
         }),
         "0A 08 0A 02 34 32 10 02 18 01",
         "online_infos {\n  uid: \"42\"\n  online_platform_type: 2\n  iospushing: true\n}\n",
         R"({"onlineInfos": [{"uid": "42", "onlinePlatformType": [2], "iospushing": true}]})"},
        {"message log entry", "StatisticsAddMsgLogNotify", maker<pb::StatisticsAddMsgLogNotify>([](auto& m) {
             m.set_target("b");
             m.set_from("a");
         }),
         "0A 01 61 12 01 62", "from: \"a\"\ntarget: \"b\"\n", R"({"from": "a", "target": "b"})"},
        {"message log entry with error code 0", "StatisticsAddMsgLogNotify",
         maker<pb::StatisticsAddMsgLogNotify>([](auto& m) {
             m.set_from("a");
             m.set_target("b");
             m.set_error_code(0);
         }),
         "0A 01 61 12 01 62 18 00", "from: \"a\"\ntarget: \"b\"\nerror_code: 0\n",
         R"({"from": "a", "target": "b", "errorCode": 0})"},
        {"roaming request", "RoamMsgRequest", maker<pb::RoamMsgRequest>([](auto& m) { fillConvMsg(*m.mutable_msg()); }),
         "0A 0A 5A 01 39 60 2A 68 01 72 01 78",
         "msg {\n  sender_uid: \"9\"\n  conv_msg_id: 42\n  msg_time: 1\n  content: \"x\"\n}\n",
         R"({"msg": {"senderUid": "9", "convMsgId": "42", "msgTime": "1", "content": "x"}})"},
        {"stored message", "ConvMsg", maker<pb::ConvMsg>(fillConvMsg), "5A 01 39 60 2A 68 01 72 01 78",
         "sender_uid: \"9\"\nconv_msg_id: 42\nmsg_time: 1\ncontent: \"x\"\n",
         R"({"senderUid": "9", "convMsgId": "42", "msgTime": "1", "content": "x"})"},
        // The field-less messages write nothing.
        {"conversation no-return", "CSMNO_RETURN", maker<pb::CSMNO_RETURN>([](auto&) {}), "", "", "{}"},
        {"messaging no-return", "IMSMNO_RETURN", maker<pb::IMSMNO_RETURN>([](auto&) {}), "", "", "{}"},
        {"statistics no-return", "STATNO_RETURN", maker<pb::STATNO_RETURN>([](auto&) {}), "", "", "{}"},
        {"mark read answer", "MarkreadConvMsgResponse", maker<pb::MarkreadConvMsgResponse>([](auto&) {}), "", "", "{}"},
        {"highest read id request", "GetMaxReadConvMsgIDRequest", maker<pb::GetMaxReadConvMsgIDRequest>([](auto&) {}),
         "", "", "{}"},
        {"acknowledgement answer", "AckInboxMsgResponse", maker<pb::AckInboxMsgResponse>([](auto&) {}), "", "", "{}"},
        {"forwarding answer", "ForwardConvMsgResponse", maker<pb::ForwardConvMsgResponse>([](auto&) {}), "", "", "{}"},
        {"unread total answer", "SyncUnreadTotalToServerResponse",
         maker<pb::SyncUnreadTotalToServerResponse>([](auto&) {}), "", "", "{}"},
        {"roaming answer", "RoamMsgResponse", maker<pb::RoamMsgResponse>([](auto&) {}), "", "", "{}"},
        {"empty history page request", "GetConvMsgRequest", maker<pb::GetConvMsgRequest>([](auto&) {}), "", "", "{}"},
        {"empty presence query", "QueryOnlineInfoRequest", maker<pb::QueryOnlineInfoRequest>([](auto&) {}), "", "",
         "{}"},
    };
    return cases;
}

TEST(IMWireServiceGolden, EncodesParsesAndWritesBackTheSameBytes) { imsdk_test::checkRoundTrips(serviceCases()); }

TEST(IMWireServiceGolden, ProtocReadsEveryVectorWithTheSchemaFiles) { imsdk_test::checkProtocReadings(serviceCases()); }

TEST(IMWireServiceGolden, PythonReadsOurBytesAndWritesBytesWeReadEqual) {
    imsdk_test::checkPythonReadingsAndWritings(serviceCases());
}

TEST(IMWireServiceGolden, EnvelopeMethodIdsOfTheInstantMessagingService) {
    struct Case {
        std::int32_t methodId;
        const char* hex;
    };
    for (const auto& c : std::vector<Case>{{-20486, "18 8B C0 02"}, {20501, "18 AA C0 02"}, {-20487, "18 8D C0 02"}}) {
        pb::RequestMsg envelope;
        envelope.set_method_id(c.methodId);
        EXPECT_EQ(imsdk_test::hexOf(pb::data(envelope)), c.hex) << c.methodId;
    }
}

}  // namespace

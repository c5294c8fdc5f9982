// Required fields, merging, packing and hashing of the conversation,
// instant-messaging, roaming and statistics messages.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ConversationServerMethods.pb.h"
#include "IMSDK/src/proto/IMProtobuf.h"
#include "InstantMessagingServerMethods.pb.h"
#include "Persistence.pb.h"
#include "Roam.pb.h"
#include "Statistics.pb.h"
#include "WireTestSupport.h"

namespace pb = imsdk::pb;
using imsdk_test::bytesFromHex;
using imsdk_test::hexOf;

namespace {

using imsdk_test::missingOf;
using imsdk_test::names;

// The arrival of the protocol's example without the fields whose bytes are left out.
std::string arrivalWithout(std::initializer_list<const char*> parts) {
    std::string hex =
        "0A 0A 32 08 0A 02 34 32 10 05 18 02 10 07 18 03 20 80 80 80 80 10 28 00 30 00 38 00 40 00 5A 02 68 69";
    for (const char* part : parts) hex.erase(hex.find(part), std::string(part).size());
    return bytesFromHex(hex);
}

// The length-delimited element of a repeated field 1 holding `bytes`.
std::string element(const std::string& bytes) {
    return std::string(1, '\x0A') + static_cast<char>(bytes.size()) + bytes;
}

TEST(IMWireServiceRequired, ReceivedMessagesFailAsAWholeWithoutTheirRequiredFields) {
    const std::string arrival = arrivalWithout({});
    imsdk_test::expectParsesUninitialized({
        {"send answer without time", &pb::SendConvMsgResponse::default_instance(), bytesFromHex("08 2A"),
         names({"msgTime"})},
        {"arrival without read", &pb::InboxMsgArrivedNotify::default_instance(), arrivalWithout({"30 00 "}),
         names({"read"})},
        {"arrival without ack", &pb::InboxMsgArrivedNotify::default_instance(), arrivalWithout({"40 00 "}),
         names({"ack"})},
        {"cursor without conversation", &pb::ConvReadCursor::default_instance(), bytesFromHex("10 05"),
         names({"conv"})},
        {"cursor answer holding it", &pb::GetConvReadCursorBatchResponse::default_instance(),
         bytesFromHex("0A 02 10 05"), names({"cursors[0].conv"})},
        {"cursor whose conversation lacks its id", &pb::ConvReadCursor::default_instance(),
         bytesFromHex("0A 02 1A 00 10 05"), names({"conv.convid"})},
        {"offline batch whose second element lacks content", &pb::InboxMsgArrivedNotifyBatch::default_instance(),
         element(arrival) + element(arrivalWithout({"5A 02 68 69"})) + bytesFromHex("10 00"),
         names({"msg[1].content"})},
        {"inbox page answer with an element without time", &pb::GetInboxMsgResponse::default_instance(),
         element(arrivalWithout({"20 80 80 80 80 10 "})), names({"msg[0].msgTime"})},
        {"history answer with a message without content", &pb::GetConvMsgResponse::default_instance(),
         bytesFromHex("0A 07 5A 01 39 60 2A 68 01"), names({"msgs[0].content"})},
        {"presence answer with an entry without uid", &pb::QueryOnlineInfoResponse::default_instance(),
         bytesFromHex("0A 02 10 01"), names({"onlineInfos[0].uid"})},
        {"read notice without id", &pb::ConvMsgReadNotify::default_instance(), "", names({"convMsgId"})},
        {"highest read id without id", &pb::GetMaxReadConvMsgIDResponse::default_instance(), "", names({"convMsgId"})},
        {"recall answer without time", &pb::RecallMsgResponse::default_instance(), "", names({"msgTime"})},
    });

    // The example arrival itself reads with convid and recallFlag absent.
    auto parsed = pb::parseFromData<pb::InboxMsgArrivedNotify>(arrival);
    ASSERT_TRUE(parsed.ok());
    EXPECT_TRUE((*parsed)->has_read() && (*parsed)->has_listen() && (*parsed)->has_ack());
    EXPECT_FALSE((*parsed)->has_convid() || (*parsed)->has_recall_flag());
    auto sender = pb::parseFromData<pb::UriResourceUserPoint>((*parsed)->sender_ua_uri().resource_data());
    ASSERT_TRUE(sender.ok());
    EXPECT_EQ((*sender)->uid(), "42");
    EXPECT_EQ((*sender)->point_id(), 5u);
    EXPECT_EQ((*sender)->platform_type(), 2u);
    // The recall answer the engine reads only for its time: a partial read works without it.
    pb::RecallMsgResponse recall;
    ASSERT_TRUE(pb::mergeFromData(recall, "").ok());
    EXPECT_FALSE(recall.has_msg_time());
}

TEST(IMWireServiceRequired, RequestsMissingARequiredFieldDoNotBuild) {
    pb::RecallMsgRequest recall;
    recall.set_recall_msg_time(1);
    pb::GetInboxMsgRequest page;
    page.set_inbox_msg_id(250);
    pb::SendConvMsgRequest send;
    send.set_content("hi");
    pb::RoamMsgRequest roam;
    roam.mutable_msg()->set_sender_uid("9");
    roam.mutable_msg()->set_conv_msg_id(1);
    roam.mutable_msg()->set_msg_time(1);
    pb::StatisticsAddMsgLogNotify log;
    log.set_from("a");
    log.set_error_code(3);
    pb::GetConvReadCursorBatchRequest cursors;
    cursors.add_conv()->set_convid("c1");
    cursors.add_conv()->set_domain("d");
    pb::SyncUnreadTotalToServerRequest unread;
    pb::AckInboxMsgRequest ack;
    pb::MarkreadConvMsgRequest mark;

    imsdk_test::expectBuildsFail({{"recall with only the recall time", &recall, names({"msgTime"})},
                                  {"inbox page with only its top", &page, names({"limit"})},
                                  {"send without qos", &send, names({"qosFlag"})},
                                  {"roaming message without content", &roam, names({"msg.content"})},
                                  {"log entry without target", &log, names({"target"})},
                                  {"cursor request with an id-less conversation", &cursors, names({"conv[1].convid"})},
                                  {"empty unread total", &unread, names({"unreadTotal"})},
                                  {"empty acknowledgement", &ack, names({"inboxMsgId"})},
                                  {"empty mark read", &mark, names({"convMsgId"})}});
    // Field-less and all-optional messages always build.
    EXPECT_TRUE(pb::build(pb::GetConvMsgRequest()).ok());
    EXPECT_TRUE(pb::build(pb::QueryOnlineInfoRequest()).ok());
    EXPECT_TRUE(pb::build(pb::InboxMsgArrivedNotifyBatch()).ok());
}

TEST(IMWireServiceUnknown, FieldLessMessagesKeepEveryInputField) {
    const std::string input = bytesFromHex("08 01 12 02 61 62 1D 01 00 00 00");
    for (const pb::Message* prototype : std::vector<const pb::Message*>{
             &pb::CSMNO_RETURN::default_instance(), &pb::IMSMNO_RETURN::default_instance(),
             &pb::STATNO_RETURN::default_instance(), &pb::MarkreadConvMsgResponse::default_instance(),
             &pb::GetMaxReadConvMsgIDRequest::default_instance(), &pb::AckInboxMsgResponse::default_instance(),
             &pb::ForwardConvMsgResponse::default_instance(), &pb::SyncUnreadTotalToServerResponse::default_instance(),
             &pb::RoamMsgResponse::default_instance()}) {
        SCOPED_TRACE(prototype->GetDescriptor()->name());
        auto parsed = pb::parseFromData(*prototype, input);
        ASSERT_TRUE(parsed.ok());
        EXPECT_EQ((*parsed)->GetReflection()->GetUnknownFields(**parsed).field_count(), 3);
        EXPECT_EQ(hexOf(pb::data(**parsed)), hexOf(input));
        EXPECT_TRUE(pb::dictionary(**parsed).empty());
    }
}

TEST(IMWireServiceMerge, StoredMessagesMergeInOrder) {
    // Field 1 twice: the sender uid, then the content, in one stored message.
    auto roam =
        pb::parseFromData(pb::RoamMsgRequest::default_instance(), bytesFromHex("0A 03 5A 01 39 0A 03 72 01 78"));
    ASSERT_FALSE(roam.ok());  // id and time are still missing
    pb::RoamMsgRequest builder;
    ASSERT_TRUE(pb::mergeFromData(builder, bytesFromHex("0A 03 5A 01 39 0A 03 72 01 78")).ok());
    EXPECT_EQ(builder.msg().sender_uid(), "9");
    EXPECT_EQ(builder.msg().content(), "x");
    EXPECT_EQ(hexOf(pb::data(builder)), "0A 06 5A 01 39 72 01 78");

    // Merging into a present but empty message gives the merged message itself.
    pb::RoamMsgRequest target;
    target.mutable_msg();
    pb::RoamMsgRequest other;
    other.mutable_msg()->set_sender_uid("9");
    other.mutable_msg()->set_conv_msg_id(42);
    other.mutable_msg()->set_msg_time(1);
    other.mutable_msg()->set_content("x");
    ASSERT_TRUE(pb::mergeFrom(target, other).ok());
    EXPECT_TRUE(pb::isEqual(target.msg(), other.msg()));
    EXPECT_TRUE(pb::build(target).ok());

    // Batches append their elements; later singular values win.
    pb::InboxMsgArrivedNotifyBatch batch;
    batch.add_msg()->set_convid("a");
    batch.set_remain(5);
    pb::InboxMsgArrivedNotifyBatch next;
    next.add_msg()->set_convid("b");
    next.add_msg()->set_convid("c");
    next.set_remain(0);
    ASSERT_TRUE(pb::mergeFrom(batch, next).ok());
    ASSERT_EQ(batch.msg_size(), 3);
    EXPECT_EQ(batch.msg(2).convid(), "c");
    EXPECT_TRUE(batch.has_remain());
    EXPECT_EQ(batch.remain(), 0u);
}

TEST(IMWireServicePacking, PresencePlatformTypesReadInEitherFormAndWriteUnpacked) {
    auto packed = pb::parseFromData<pb::OnlineInfo>(bytesFromHex("0A 02 34 32 12 02 01 03"));
    ASSERT_TRUE(packed.ok());
    EXPECT_EQ((*packed)->uid(), "42");
    ASSERT_EQ((*packed)->online_platform_type_size(), 2);
    EXPECT_EQ((*packed)->online_platform_type(0), 1u);
    EXPECT_EQ((*packed)->online_platform_type(1), 3u);
    EXPECT_TRUE((*packed)->unknown_fields().empty());
    EXPECT_EQ(hexOf(pb::data(**packed)), "0A 02 34 32 10 01 10 03");

    auto unpacked = pb::parseFromData<pb::OnlineInfo>(bytesFromHex("0A 02 34 32 10 01 10 03"));
    ASSERT_TRUE(unpacked.ok());
    EXPECT_TRUE(pb::isEqual(**packed, **unpacked));
    EXPECT_EQ(pb::dictionary(**unpacked),
              (plat::Dictionary{{"uid", "42"}, {"onlinePlatformType", plat::Value::array({1, 3})}}));
    pb::OnlineInfo none;
    none.set_uid("7");
    EXPECT_EQ(pb::dictionary(none), (plat::Dictionary{{"uid", "7"}, {"onlinePlatformType", plat::Value::array({})}}));
}

TEST(IMWireServiceForms, PresenceEntryHashFoldsThePlatformTypesThemselves) {
    pb::OnlineInfo info;
    info.set_uid("u");
    info.add_online_platform_type(1);
    info.add_online_platform_type(3);
    const std::uint64_t emptyUnknown = pb::hashOfUnknownFields(google::protobuf::UnknownFieldSet());
    const std::uint64_t expected =
        (((7 * 31 + std::hash<std::string_view>{}("u")) * 31 + 1) * 31 + 3) * 31 + emptyUnknown;
    EXPECT_EQ(pb::hash(info), expected);

    // The text form of the arrival lists its fields in number order, bytes in hexadecimal.
    auto arrival = pb::parseFromData<pb::InboxMsgArrivedNotify>(arrivalWithout({}));
    ASSERT_TRUE(arrival.ok());
    EXPECT_EQ(pb::description(**arrival),
              "senderUaUri {\n  resourceData: 0a02343210051802\n}\n"
              "inboxMsgId: 7\nconvMsgId: 3\nmsgTime: 4294967296\nconvtype: 0\nread: 0\nlisten: 0\nack: 0\n"
              "content: 6869\n");
}

}  // namespace

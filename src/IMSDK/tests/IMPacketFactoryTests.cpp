#include <gtest/gtest.h>

#include "Common.pb.h"
#include "IMPacketSupport.h"
#include "IMSDK/src/IMCore/Protobuf/IMOutPacketProtobufCreatManager.h"
#include "IMSDK/src/Util/ServerTime.h"
#include "IMSDK/src/proto/IMProtobuf.h"
#include "IMSDKTestSupport.h"

namespace ims::test {
namespace {

IMOutPacketProtobufCreatManager& factory() { return IMOutPacketProtobufCreatManager::sharedManager(); }

// protoc's own reading of a frame body as the envelope.
std::string protocDecode(const std::string& bytes, const std::string& type, const std::string& file) {
    plat::test::ProgramOptions options;
    options.input = bytes;
    auto result = plat::test::runProgram(
        {IMSDK_PROTOC, "--decode=imsdk.pb." + type, std::string("-I") + IMSDK_PROTO_SOURCE_DIR, file}, options);
    EXPECT_TRUE(result.succeeded()) << result.output;
    return result.output;
}
std::string decodedBody(const std::string& body) { return protocDecode(body, "Body", "Package.proto"); }

struct Shape {
    std::string serviceType;  // "" when not set
    int resourceType;         // -1 when not set
    std::string uid;
    std::uint64_t pointId;
    std::string convid;
};

Shape shapeOf(const imsdk::pb::Uri& uri) {
    Shape shape{uri.has_service_type() ? uri.service_type() : "",
                uri.has_resource_type() ? int(uri.resource_type()) : -1, "", 0, ""};
    if (uri.resource_type() == 1) {
        auto point = imsdk::pb::parseFromData<imsdk::pb::UriResourceUserPoint>(uri.resource_data());
        EXPECT_TRUE(point);
        shape.uid = (*point)->uid();
        shape.pointId = (*point)->point_id();
        EXPECT_EQ((*point)->platform_type(), 2u);
    } else if (uri.resource_type() == 4) {
        shape.convid = (*imsdk::pb::parseFromData<imsdk::pb::UriResourceConversation>(uri.resource_data()))->convid();
    } else {
        shape.uid = (*imsdk::pb::parseFromData<imsdk::pb::UriResourceUser>(uri.resource_data()))->uid();
    }
    return shape;
}

class IMPacketFactoryTest : public IMSDKFixture {
protected:
    void SetUp() override {
        IMSDKFixture::SetUp();
        factory().resetForTesting();
        factory().setUserId("1001");
        factory().setPointID(77);
    }
    void TearDown() override {
        factory().resetForTesting();
        IMSDKFixture::TearDown();
    }
};

TEST_F(IMPacketFactoryTest, EveryRequestHasItsAddressesAndTimeOuts) {
    struct Row {
        std::shared_ptr<IMOutPacketProtobuf> packet;
        std::int32_t command;
        std::optional<Shape> from;
        std::optional<Shape> target;
        bool timeOutEnable;
        double timeOut;
    };
    const Shape own{"", 1, "1001", 77, ""};
    const Shape disp{"disp", 1, "1001", 77, ""};
    const Shape sync{"sync", -1, "1001", 0, ""};
    const Shape apns{"apns", 1, "1001", 77, ""};
    auto conv = [](std::string id) { return Shape{"disp", 4, "", 0, std::move(id)}; };
    std::vector<Row> rows{
        {factory().creat_SET_USER_CONFIG_REQUEST(1, 2, 3, 4, "tok", "voip"), 0xD100, std::nullopt, apns, false, 60},
        {factory().creat_DELETE_USER_CONFIG_REQUEST(), 0xD101, std::nullopt, apns, true, 60},
        {factory().creat_SEND_CONV_MSG_REQUEST("c1", "x", std::int64_t{1}), 0x7030, std::nullopt, conv("c1"), true, 60},
        {factory().creat_SEND_ACK_INBOX_MSG_REQ("18446744073709551615"), 0x5015, own, sync, true, 60},
        {factory().creat_SEND_MARK_READ_CONV_MSG(-5, "c2"), 0x7031, own, conv("c2"), false, 60},
        {factory().creat_GET_CONV_READ_CURSOR_BATCH({}), 0x7035, disp, conv("atwill"), true, 60},
        {factory().creat_SyncUnreadTotal_REQUEST(3), 0x5016, own, sync, true, 60},
        {factory().creat_GetInboxMessage_REQUEST(9, 20), 0x5014, own, sync, true, 10},
        {factory().creat_GetConvMessage_REQUEST("c3", 9, 20), 0x7034, own, conv("c3"), true, 30},
        {factory().creat_RECALL_MSG_REQUEST(5, "c4"), 0x7036, std::nullopt, conv("c4"), true, 60},
        {factory().creat_OnlineState_REQUEST({"1", "2"}), 0x5017, own, sync, false, 60},
    };
    std::uint32_t seq = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(row.packet->cmdID, row.command);
        EXPECT_EQ(row.packet->firstReqSeq, ++seq) << "one counter for every command";
        EXPECT_EQ(row.packet->timeOutEnable, row.timeOutEnable);
        EXPECT_EQ(row.packet->timeOutSeconds, row.timeOut);
        EXPECT_EQ(row.packet->initialTimeOutSeconds, 60);
        const std::string text = decodedBody(row.packet->bodyData);
        EXPECT_EQ(text.find("from {") != std::string::npos, row.from.has_value()) << text;
        auto body = *imsdk::pb::parseFromData<imsdk::pb::Body>(row.packet->bodyData);
        ASSERT_EQ(body->msgs_size(), 1);
        const std::string request = protocDecode(body->msgs(0), "RequestMsg", "Package.proto");
        EXPECT_NE(request.find("method_id: " + std::to_string(row.command)), std::string::npos) << request;
        EXPECT_NE(request.find("seq: " + std::to_string(seq)), std::string::npos) << request;
        ASSERT_EQ(body->targets_size(), 1);
        auto check = [](const Shape& got, const Shape& want) {
            EXPECT_EQ(got.serviceType, want.serviceType);
            EXPECT_EQ(got.resourceType, want.resourceType);
            EXPECT_EQ(got.uid, want.uid);
            EXPECT_EQ(got.pointId, want.pointId);
            EXPECT_EQ(got.convid, want.convid);
        };
        check(shapeOf(body->targets(0)), *row.target);
        if (row.from) check(shapeOf(body->from()), *row.from);
    }
    EXPECT_EQ(factory().packetSeq(), seq);
}

TEST_F(IMPacketFactoryTest, ConversationMessagesCarryServerTimeAndSeq) {
    ServerTime::setServerTime(1700000000);
    auto first = factory().creat_SEND_CONV_MSG_REQUEST("c", "hello", std::int64_t{0});
    EXPECT_FALSE(first->timeOutEnable);
    const std::uint64_t t = first->time;
    EXPECT_NEAR(static_cast<double>(t), 1700000000.0, 5.0);
    auto body = *imsdk::pb::parseFromData<imsdk::pb::Body>(first->bodyData);
    auto request = *imsdk::pb::parseFromData<imsdk::pb::RequestMsg>(body->msgs(0));
    EXPECT_NE(request->data_append().find("hello"), std::string::npos);
    auto resend = factory().creat_SEND_CONV_MSG_REQUEST("c", "hello", true, first->firstReqSeq, t);
    EXPECT_EQ(resend->firstReqSeq, first->firstReqSeq);
    EXPECT_EQ(factory().packetSeq(), first->firstReqSeq) << "the resend form draws no new seq";
    auto resendBody = *imsdk::pb::parseFromData<imsdk::pb::Body>(resend->bodyData);
    auto resendRequest = *imsdk::pb::parseFromData<imsdk::pb::RequestMsg>(resendBody->msgs(0));
    EXPECT_EQ(resendRequest->seq(), first->firstReqSeq);
    // msgSeq = T * 2^32 + seq, resend flag 1, as protoc reads the inner message.
    const std::string innerText =
        protocDecode(resendRequest->data_append(), "SendConvMsgRequest", "ConversationServerMethods.proto");
    EXPECT_NE(innerText.find("msg_seq: " + std::to_string((t << 32) + first->firstReqSeq)), std::string::npos)
        << innerText;
    EXPECT_NE(innerText.find("resend_flag: 1"), std::string::npos) << innerText;
}

TEST_F(IMPacketFactoryTest, ANewUserStartsWithoutPointOrKey) {
    factory().useLoginCipherForTesting(2, std::string(32, 'K'));
    factory().setUserId("2002");
    EXPECT_EQ(factory().getPointID(), 0u);
    EXPECT_FALSE(factory().xxTeaKey());
    auto packet = factory().creat_SyncUnreadTotal_REQUEST(1);
    auto body = *imsdk::pb::parseFromData<imsdk::pb::Body>(packet->bodyData);
    EXPECT_EQ(shapeOf(body->from()).pointId, 0u);
    EXPECT_EQ(shapeOf(body->from()).uid, "2002");
    // Heartbeats are bare 8-byte frames.
    EXPECT_EQ(factory().creat_KEEP_ALIVE()->getPacketData(), std::string("\x56\x51\x03\x03\0\0\0\0", 8));
    EXPECT_EQ(factory().creat_HEARTBEAT_ACK()->getPacketData(), std::string("\x56\x51\x03\x04\0\0\0\0", 8));
}

}  // namespace
}  // namespace ims::test

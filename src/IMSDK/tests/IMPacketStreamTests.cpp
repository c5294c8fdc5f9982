#include <gtest/gtest.h>

#include "Common.pb.h"
#include "ConversationServerMethods.pb.h"
#include "IMPacketSupport.h"
#include "IMSDK/src/IMCore/Protobuf/IMOutPacketProtobufCreatManager.h"
#include "IMSDK/src/IMCore/Protobuf/IMSocketBuffer.h"
#include "IMSDK/src/proto/IMProtobuf.h"
#include "IMSDKTestSupport.h"
#include "InstantMessagingServerMethods.pb.h"
#include "UserAccessServerClientMethods.pb.h"

namespace ims::test {
namespace {

constexpr std::uint64_t kLimit = 4ull * 1024 * 1024;

IMOutPacketProtobufCreatManager& factory() { return IMOutPacketProtobufCreatManager::sharedManager(); }

class IMPacketStreamTest : public ::testing::Test {
protected:
    void SetUp() override { factory().resetForTesting(); }
    void TearDown() override { factory().resetForTesting(); }

    // A notification body of one inbox arrival (a complete message) per id.
    static std::string arrivals(std::initializer_list<std::int64_t> ids) {
        plat::Array list;
        for (auto id : ids) {
            list.push_back(plat::Dictionary{{"methodId", -20486}, {"inboxMsgId", id}});
        }
        return toolHex({{"op", "notify-body"}, {"notifications", list}});
    }
    static std::string frames(const plat::Array& list) { return toolHex({{"op", "frames"}, {"frames", list}}); }
    static plat::Dictionary frame(int op, const std::string& body) {
        return plat::Dictionary{{"op", op}, {"body", hexOf(body)}};
    }
};

std::uint64_t inboxId(const std::shared_ptr<IMProtobufReceivedPacket>& packet) {
    auto request = std::dynamic_pointer_cast<IMPacketCommonRequest>(packet);
    if (!request || !request->requestObject) return 0;
    return static_cast<const imsdk::pb::InboxMsgArrivedNotify&>(*request->requestObject).inbox_msg_id();
}

TEST_F(IMPacketStreamTest, FramesCutFromChunksOfAnySize) {
    const std::string body = arrivals({7});
    ASSERT_FALSE(body.empty()) << "python built the body";
    const std::string three = frames({frame(1, arrivals({1})), frame(1, arrivals({2, 3})), frame(1, arrivals({4}))});

    {  // Exactly one frame.
        IMSocketBuffer buffer(kLimit);
        std::optional<plat::Error> error;
        auto packets = buffer.processData(frames({frame(1, body)}), &error);
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(inboxId(packets[0]), 7u);
        EXPECT_EQ(packets[0]->methodID, -20486);
        EXPECT_TRUE(buffer.buffer().empty());
        EXPECT_FALSE(error);
    }
    {  // Two frames and 5 bytes, then the rest.
        IMSocketBuffer buffer(kLimit);
        std::optional<plat::Error> error;
        const std::size_t cut = three.size() - (frames({frame(1, arrivals({4}))}).size() - 5);
        auto first = buffer.processData(std::string_view(three).substr(0, cut), &error);
        ASSERT_EQ(first.size(), 3u);
        EXPECT_EQ(inboxId(first[1]), 2u);
        EXPECT_EQ(first[1]->body, first[2]->body) << "the elements of one notification share its body";
        EXPECT_EQ(buffer.buffer().size(), 5u);
        auto rest = buffer.processData(std::string_view(three).substr(cut), &error);
        ASSERT_EQ(rest.size(), 1u);
        EXPECT_EQ(inboxId(rest[0]), 4u);
        EXPECT_FALSE(error);
    }
    {  // A header split 3 + 5, a byte at a time for the rest.
        IMSocketBuffer buffer(kLimit);
        std::optional<plat::Error> error;
        const std::string one = frames({frame(1, body)});
        EXPECT_TRUE(buffer.processData(one.substr(0, 3), &error).empty());
        EXPECT_TRUE(buffer.processData(one.substr(3, 5), &error).empty());
        IMReceivedPackets got;
        for (std::size_t i = 8; i < one.size(); ++i) {
            auto packets = buffer.processData(one.substr(i, 1), &error);
            got.insert(got.end(), packets.begin(), packets.end());
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(inboxId(got[0]), 7u);
        EXPECT_FALSE(error);
    }
}

TEST_F(IMPacketStreamTest, HeartbeatsUnknownOpsAndVersions) {
    // Encryption on with a key: a heartbeat is consumed without decryption.
    factory().useLoginCipherForTesting(2, std::string(32, 'K'));
    const std::string sealed = *factory().encryptData(arrivals({9}));
    IMSocketBuffer buffer(kLimit);
    std::optional<plat::Error> error;
    auto packets =
        buffer.processData(frames({plat::Dictionary{{"op", 3}}, plat::Dictionary{{"op", 4}}, frame(9, sealed),
                                   plat::Dictionary{{"op", 1}, {"version", 7}, {"body", hexOf(sealed)}}}),
                           &error);
    EXPECT_FALSE(error);
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0]->getCmdName(), "HEARTBEAT");
    EXPECT_EQ(packets[1]->getCmdName(), "HEARTBEATACK");
    EXPECT_EQ(packets[2]->header.ver, 7);
    EXPECT_EQ(inboxId(packets[2]), 9u);
    EXPECT_TRUE(buffer.buffer().empty()) << "op 9 is consumed";
}

TEST_F(IMPacketStreamTest, FramingErrorsStopTheChunk) {
    const std::string body = arrivals({5});
    {  // The magic most significant byte first: 5001, later frames unread.
        IMSocketBuffer buffer(kLimit);
        std::optional<plat::Error> error;
        auto packets = buffer.processData(
            frames({frame(1, body), plat::Dictionary{{"op", 1}, {"magic", 0x5651}, {"body", hexOf(body)}},
                    frame(1, body)}),
            &error);
        EXPECT_EQ(packets.size(), 1u);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), "im");
        EXPECT_EQ(error->code(), 5001);
        EXPECT_EQ(error->userInfo()["errmsg"].asString(), "包头标识出错");
        // An empty chunk returns nothing although a complete frame is buffered.
        std::optional<plat::Error> later;
        EXPECT_TRUE(buffer.processData("", &later).empty());
        EXPECT_FALSE(later);
    }
    {  // A body length above the limit: 5001 before anything is allocated.
        IMSocketBuffer buffer(kLimit);
        std::optional<plat::Error> error;
        auto packets = buffer.processData(frames({plat::Dictionary{{"op", 1}, {"size", 0xFFFFFFFFll}}}), &error);
        EXPECT_TRUE(packets.empty());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 5001);
        EXPECT_EQ(buffer.buffer().size(), 8u);
    }
    {  // A 5000 followed by a bad magic in one chunk reports 5001.
        factory().useLoginCipherForTesting(2, std::string(32, 'K'));
        IMSocketBuffer buffer(kLimit);
        std::optional<plat::Error> error;
        buffer.processData(frames({frame(1, std::string(16, 'z'))}), &error);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 5000);
        EXPECT_EQ(error->userInfo()["errmsg"].asString(), "消息解密失败");
        error.reset();
        buffer = IMSocketBuffer(kLimit);
        buffer.processData(frames({frame(1, std::string(16, 'z')), plat::Dictionary{{"op", 1}, {"magic", 0x1234}}}),
                           &error);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 5001);
        EXPECT_EQ(factory().loginCipher().first, 2u) << "a decryption failure never switches encryption off";
    }
}

TEST_F(IMPacketStreamTest, AnUndecodableNotificationIsDroppedAndTheStreamGoesOn) {
    // An arrival without its required fields, then a good frame in the same chunk.
    plat::Array bad{plat::Dictionary{{"methodId", -20486}, {"dataHex", "0801"}}};
    const std::string badBody = toolHex({{"op", "notify-body"}, {"notifications", bad}});
    IMSocketBuffer buffer(kLimit);
    std::optional<plat::Error> error;
    auto packets =
        buffer.processData(frames({frame(1, badBody), frame(1, "\xFF\xFF\xFF"), frame(1, arrivals({8}))}), &error);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(inboxId(packets[0]), 8u);
    EXPECT_FALSE(error) << "the connection is kept";
}

TEST_F(IMPacketStreamTest, ResponsesFindTheirCommandsBySeq) {
    auto cursor = factory().creat_GET_CONV_READ_CURSOR_BATCH({"c1"});
    auto login = factory().creat_SEND_CONV_MSG_REQUEST("c", "x", true, 0x80000005u, 1);
    auto inbox = factory().creat_GetInboxMessage_REQUEST(1, 10);
    ASSERT_EQ(factory().sendPacketCmdDic().size(), 3u);
    plat::Array responses{
        plat::Dictionary{{"seq", static_cast<std::int64_t>(cursor->firstReqSeq)}},
        plat::Dictionary{{"seq", 0x80000005ll}, {"sendTime", 77}},
        plat::Dictionary{
            {"seq", static_cast<std::int64_t>(inbox->firstReqSeq)}, {"errCode", -32600}, {"errMsg", "bad request"}},
        plat::Dictionary{{"seq", 999}}};
    const std::string body = toolHex({{"op", "response-body"}, {"responses", responses}});
    IMSocketBuffer buffer(kLimit);
    std::optional<plat::Error> error;
    auto packets = buffer.processData(frames({frame(2, body)}), &error);
    ASSERT_EQ(packets.size(), 4u);
    auto response = [&](int i) { return std::dynamic_pointer_cast<IMPacketCommonResponse>(packets[i]); };
    EXPECT_EQ(response(0)->methodID, CMDID_GET_CONV_READ_CURSOR_BATCH);
    EXPECT_TRUE(response(0)->resposeObject);
    EXPECT_EQ(response(1)->methodID, CMDID_SEND_CONV_MSG) << "a seq above 2^31 is found";
    EXPECT_EQ(response(1)->seq, 0x80000005u);
    EXPECT_EQ(response(2)->err_code, -32600);
    EXPECT_EQ(response(2)->err_msg, "bad request");
    EXPECT_FALSE(response(2)->resposeObject);
    EXPECT_EQ(response(3)->methodID, 0) << "an unknown seq";
    EXPECT_NE(response(0)->body, response(1)->body) << "each record has its own decoded body";
    EXPECT_TRUE(imsdk::pb::isEqual(*response(0)->body, *response(1)->body));
    EXPECT_TRUE(factory().sendPacketCmdDic().empty()) << "answered entries leave the table";
}

TEST_F(IMPacketStreamTest, OutgoingFramesCarryTheLoginCipherExceptTheLogin) {
    factory().setUserId("1001");
    auto packet = factory().creat_SyncUnreadTotal_REQUEST(3);
    std::string plain = packet->getPacketData();
    ASSERT_EQ(plain.size(), 8 + packet->bodyData.size());
    EXPECT_EQ(plain.substr(0, 4), std::string("\x56\x51\x03\x01", 4));
    EXPECT_EQ(plain.substr(8), packet->bodyData);
    factory().useLoginCipherForTesting(2, std::string("A17C4E02-5B9D-4F36-8E21-7C0D94B5"));
    const std::string sealed = packet->getPacketData();
    IMPacketHeaderProtobuf header;
    IMProtobufPacketHeaderParser::appendData(sealed, header);
    EXPECT_EQ(header.body_size, sealed.size() - 8);
    EXPECT_EQ(packet->packetHeader.body_size, packet->bodyData.size());
    EXPECT_EQ(
        toolHex({{"op", "aes-dec"}, {"key", "A17C4E02-5B9D-4F36-8E21-7C0D94B5"}, {"hex", hexOf(sealed.substr(8))}}),
        packet->bodyData);
}

TEST(IMPacketFrameTests, ByteUtilitiesAndNames) {
    std::size_t loc = 0;
    EXPECT_EQ(Parser::parseDataToNSString(std::string("\x00\x03"
                                                      "abc",
                                                      5),
                                          loc),
              std::optional<std::string>("abc"));
    EXPECT_EQ(loc, 5u);
    std::string out;
    Parser::appendNSString("abc", out);
    EXPECT_EQ(out, std::string("\x00\x03"
                               "abc",
                               5));
    out.clear();
    Parser::appendUInt32(0x01020304, out);
    Parser::appendUInt64(0x05060708090A0B0Cull, out);
    loc = 0;
    EXPECT_EQ(Parser::parseDataToUInt32(out, loc), 0x01020304u);
    EXPECT_EQ(Parser::parseDataToUInt64(out, loc), 0x05060708090A0B0Cull);
    EXPECT_THROW(Parser::parseDataToUInt16(out, loc), std::out_of_range);
    EXPECT_EQ(IMPacketCMD::getCmdName(0x5014, 1), "unknow");
    EXPECT_EQ(IMPacketCMD::getCmdName(0x7033, 1), "unknow");
    EXPECT_EQ(IMPacketCMD::getCmdName(0x3000, 3), "HEARTBEAT");
    EXPECT_EQ(IMPacketCMD::getCmdName(-16386, 1), "CMDID_KICKED_OFFLINE");
    EXPECT_EQ(IMPacketCMD::getOpName(7), "7");
    EXPECT_EQ(IMPacketCMD::getOpName(2), "OpResponse");
}

}  // namespace
}  // namespace ims::test

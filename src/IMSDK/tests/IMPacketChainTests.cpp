#include <gtest/gtest.h>

#include "ConversationServerMethods.pb.h"
#include "IMSDK/src/IMCore/Chain+Base/IMPacketCacheLayerChainB.h"
#include "IMSDK/src/IMCore/IMCoreKeys.h"
#include "IMSDK/src/IMCore/Protobuf/IMOutPacketProtobufCreatManager.h"
#include "IMSDK/src/proto/IMProtobuf.h"
#include "IMSDKTestSupport.h"
#include "UserAccessServerClientMethods.pb.h"

namespace ims::test {
namespace {

IMOutPacketProtobufCreatManager& factory() { return IMOutPacketProtobufCreatManager::sharedManager(); }

// The bottom of the chain: records what is written, with a status the test sets.
class RecordingBottom : public IMSocketClient {
public:
    std::int64_t getStatus() const override { return status.load(); }
    void processSendCoreMessage(const IMCoreMessagePtr&) override {}
    void processSendPacket(const std::shared_ptr<IMOutPacketProtobuf>& packet) override {
        written.push_back({packet, packet->getPacketData()});
    }
    std::atomic<std::int64_t> status{IMCoreStatusConnected};
    std::vector<std::pair<std::shared_ptr<IMOutPacketProtobuf>, std::string>> written;
};

// Position 4: builds requests for the test and records what comes up.
class RecordingAbove : public IMPacketProcessChainB {
public:
    void handleReceivedPacket(const std::shared_ptr<IMProtobufReceivedPacket>& packet) override {
        seen.push_back({packet->methodID, bottom->written.size()});
    }
    std::shared_ptr<RecordingBottom> bottom;
    std::vector<std::pair<std::int32_t, std::size_t>> seen;  // command, writes by then
};

struct Outcome {
    int successes = 0;
    std::vector<plat::Error> failures;
};

class IMPacketChainTest : public IMSDKFixture {
protected:
    void SetUp() override {
        IMSDKFixture::SetUp();
        factory().resetForTesting();
        factory().setUserId("1001");
        context_ = IMCoreContext::init();
        bottom_ = std::make_shared<RecordingBottom>();
        bottom_->linkOver(nullptr, context_);
        context_->setSocketClient(bottom_);
        cache_ = IMPacketCacheLayerChainB::initWithContext(context_);
        cache_->linkOver(bottom_, context_);
        low_ = std::make_shared<IMlowLevelPacketControlChainB>();
        low_->linkOver(cache_, context_);
        above_ = std::make_shared<RecordingAbove>();
        above_->bottom = bottom_;
        above_->linkOver(low_, context_);
        pushLayer_ = std::make_shared<IMPacketProcessChainB>();
        pushLayer_->linkOver(above_, context_);
        top_ = std::make_shared<IMCoreMessageProcessChainB>();
        top_->linkOver(pushLayer_, context_);
    }
    void TearDown() override {
        factory().resetForTesting();
        IMSDKFixture::TearDown();
    }

    // Sends a request as a layer would: the core message under its packet's seq.
    std::shared_ptr<Outcome> send(const std::shared_ptr<IMOutPacketProtobuf>& packet,
                                  IMCoreMessagePtr message = nullptr) {
        auto outcome = std::make_shared<Outcome>();
        if (!message) message = IMCoreMessage::initWithType(IMCoreNotifyAckInboxMsg);
        run([&] {
            top_->sendCoreMessage(
                message, [outcome](const IMCoreMessagePtr&) { ++outcome->successes; },
                [outcome](const plat::Error& error) { outcome->failures.push_back(error); });
            context_->addCoreMessage(message, packet->firstReqSeq);
            message->setPacket(packet);
            above_->handleSendPacket(packet);
        });
        return outcome;
    }

    void run(std::function<void()> work) {
        context_->serviceQueue()->async(std::move(work));
        drain(context_->serviceQueue());
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            plat::test::advance(1.0);
            drain(context_->serviceQueue());
        }
    }
    // An answer from the server, as the socket client hands it up.
    void answer(std::uint32_t seq, std::int32_t command, std::int32_t errCode = 0) {
        auto response = std::make_shared<IMPacketCommonResponse>();
        response->header.op = OpResponse;
        response->seq = seq;
        response->methodID = command;
        response->err_code = errCode;
        if (command == CMDID_AUTH && errCode == 0) {
            auto auth = std::make_shared<imsdk::pb::AuthResponse>();
            auth->set_point_id(4242);
            auth->set_server_time(1700000000);
            response->resposeObject = auth;
        }
        run([&] { bottom_->processReceivedPacket(response); });
    }
    void disconnect(std::int64_t status = IMCoreStatusDisConnected) {
        bottom_->status = status;
        run([&] { bottom_->processDidDisconnectToHost(); });
    }
    std::size_t writesOf(const std::shared_ptr<IMOutPacketProtobuf>& packet) const {
        return std::count_if(bottom_->written.begin(), bottom_->written.end(),
                             [&](const auto& w) { return w.first == packet; });
    }

    std::shared_ptr<IMCoreContext> context_;
    std::shared_ptr<RecordingBottom> bottom_;
    std::shared_ptr<IMPacketCacheLayerChainB> cache_;
    std::shared_ptr<IMlowLevelPacketControlChainB> low_;
    std::shared_ptr<RecordingAbove> above_;
    std::shared_ptr<IMPacketProcessChainB> pushLayer_;
    std::shared_ptr<IMCoreMessageProcessChainB> top_;
};

imsdk::pb::SendConvMsgRequest convRequest(const std::string& frameBody) {
    auto body = imsdk::pb::parseFromData<imsdk::pb::Body>(frameBody);
    EXPECT_TRUE(body);
    auto request = imsdk::pb::parseFromData<imsdk::pb::RequestMsg>((*body)->msgs(0));
    EXPECT_TRUE(request);
    auto inner = imsdk::pb::parseFromData<imsdk::pb::SendConvMsgRequest>((*request)->data_append());
    EXPECT_TRUE(inner);
    return **inner;
}

TEST_F(IMPacketChainTest, ATimeOutRequestFailsOnItsTenthTick) {
    auto packet = factory().creat_GetInboxMessage_REQUEST(0, 20);
    auto outcome = send(packet);
    EXPECT_EQ(writesOf(packet), 1u);
    ticks(9);
    EXPECT_TRUE(outcome->failures.empty());
    ticks(1);
    ASSERT_EQ(outcome->failures.size(), 1u);
    EXPECT_EQ(outcome->failures[0].domain(), "time out");
    EXPECT_EQ(outcome->failures[0].code(), 408);
    EXPECT_EQ(context_->getCoreMessage(packet->firstReqSeq), nullptr);
    EXPECT_TRUE(factory().sendPacketCmdDic().empty());
    // A late answer completes nothing.
    answer(packet->firstReqSeq, CMDID_GET_INBOX_MSG);
    EXPECT_EQ(outcome->successes, 0);
}

TEST_F(IMPacketChainTest, ARequestWithoutTimeOutIsResentEverySixtyConnectedTicks) {
    auto packet = factory().creat_SEND_MARK_READ_CONV_MSG(5, "conv");
    send(packet);
    EXPECT_EQ(writesOf(packet), 1u);
    ticks(59);
    EXPECT_EQ(writesOf(packet), 1u);
    ticks(1);
    EXPECT_EQ(writesOf(packet), 2u);
    ticks(30);
    bottom_->status = IMCoreStatusDisConnected;
    ticks(100);
    EXPECT_EQ(writesOf(packet), 2u) << "the count stands still while disconnected";
    bottom_->status = IMCoreStatusConnected;
    ticks(29);
    EXPECT_EQ(writesOf(packet), 2u);
    ticks(1);
    EXPECT_EQ(writesOf(packet), 3u);
    // Cancelled, it is never sent again.
    run([&] { top_->processCancelSendPacket(packet); });
    ticks(61);
    EXPECT_EQ(writesOf(packet), 3u);
    EXPECT_EQ(cache_->heldCount(), 0u);
    EXPECT_TRUE(factory().sendPacketCmdDic().empty());
}

TEST_F(IMPacketChainTest, AfterALoginTheWaitingPacketsGoOutInOrderBeforeTheLayersAbove) {
    auto convMessage = IMCoreMessage::initWithType(IMCoreNotifyAckInboxMsg);
    convMessage->setText(kCN_SEND_CONV_MSG_CONVERSATION_ID, "conv-1");
    convMessage->setData(kCN_SEND_CONV_MSG_CONVERSATION_CONTENT, plat::Data{'h', 'i'});
    auto conv = factory().creat_SEND_CONV_MSG_REQUEST("conv-1", "hi", std::int64_t{0});
    send(conv, convMessage);
    auto inbox = factory().creat_GetInboxMessage_REQUEST(0, 20);
    auto inboxOutcome = send(inbox);
    const auto first = convRequest(bottom_->written[0].second.substr(8));
    EXPECT_EQ(first.resend_flag(), 0u);

    // A disconnect fails only the time-out packets.
    disconnect(IMCoreStatusConnecting);
    ASSERT_EQ(inboxOutcome->failures.size(), 1u);
    EXPECT_EQ(cache_->heldCount(), 1u);

    // While logging in, service packets stay filed; a time-out one fails at once.
    auto markRead = factory().creat_SEND_MARK_READ_CONV_MSG(9, "conv-1");
    send(markRead);
    auto queued = factory().creat_SEND_CONV_MSG_REQUEST("conv-2", "yo", std::int64_t{0});
    send(queued);
    auto early = send(factory().creat_SyncUnreadTotal_REQUEST(1));
    EXPECT_EQ(early->failures.size(), 1u);
    EXPECT_EQ(bottom_->written.size(), 2u) << "nothing reaches a connection that has not logged in";

    bottom_->status = IMCoreStatusConnected;
    const std::size_t before = bottom_->written.size();
    answer(1000, CMDID_AUTH);
    ASSERT_EQ(above_->seen.size(), 1u);
    EXPECT_EQ(above_->seen[0].second, before + 3)
        << "the waiting packets went out before the layers above saw the login";
    ASSERT_EQ(bottom_->written.size(), before + 3);
    EXPECT_EQ(bottom_->written[before].first, conv);
    EXPECT_EQ(bottom_->written[before + 1].first, markRead);
    EXPECT_EQ(bottom_->written[before + 2].first, queued);
    const auto resent = convRequest(bottom_->written[before].second.substr(8));
    EXPECT_EQ(resent.resend_flag(), 1u);
    EXPECT_EQ(resent.msg_seq(), first.msg_seq());
    EXPECT_EQ(static_cast<std::uint32_t>(resent.msg_seq()), conv->firstReqSeq);
    EXPECT_EQ(convRequest(bottom_->written[before + 2].second.substr(8)).resend_flag(), 0u)
        << "a message queued before the login is no resend";
    EXPECT_EQ(factory().getPointID(), 4242u);
}

TEST_F(IMPacketChainTest, TwoAnswersCompleteOnceAndStoppingFailsWhatIsHeld) {
    auto packet = factory().creat_GetConvMessage_REQUEST("c", 1, 20);
    auto outcome = send(packet);
    answer(packet->firstReqSeq, CMDID_GET_CONV_MSG);
    answer(packet->firstReqSeq, CMDID_GET_CONV_MSG);
    // The completion comes from the layer that builds the result; here the
    // answer only clears the cache.
    EXPECT_EQ(cache_->heldCount(), 0u);

    auto held1 = send(factory().creat_SEND_MARK_READ_CONV_MSG(1, "c"));
    auto held2 = send(factory().creat_GetInboxMessage_REQUEST(0, 20));
    run([&] { bottom_->processEngineStopped(); });
    run([&] { cache_->processEngineStopped(); });
    EXPECT_EQ(held1->failures.size(), 1u);
    EXPECT_EQ(held2->failures.size(), 1u);
    EXPECT_EQ(held2->failures[0].code(), 408);
    const std::size_t writes = bottom_->written.size();
    ticks(120);
    answer(1, CMDID_AUTH);
    EXPECT_EQ(bottom_->written.size(), writes) << "nothing of a stopped engine is resent";
    EXPECT_EQ(cache_->heldCount(), 0u);
}

TEST_F(IMPacketChainTest, TheTopLayerCompletesAResultOnce) {
    auto message = IMCoreMessage::initWithType(IMCoreNotifyAckInboxMsg);
    auto outcome = send(factory().creat_SEND_MARK_READ_CONV_MSG(1, "c"), message);
    run([&] { top_->processReceivedCoreMessage(message, std::nullopt); });
    run([&] { top_->processReceivedCoreMessage(message, std::nullopt); });
    EXPECT_EQ(outcome->successes, 1);
}

}  // namespace
}  // namespace ims::test

namespace ims::test {
namespace {

TEST_F(IMPacketChainTest, OnlyTheServersRefusalTurnsEncryptionOffForTheNextLogin) {
    IMCoreManager::setAESEncryptEnabled(true);
    factory().useLoginCipherForTesting(2, std::string(32, 'K'));
    // Another refusal of the login keeps encryption.
    answer(1, CMDID_AUTH, -32600);
    EXPECT_EQ(factory().encryptType(), 2u);
    answer(2, CMDID_AUTH, -32604);
    EXPECT_EQ(factory().encryptType(), 0u);
    EXPECT_EQ(IMCoreManager::requestedEncryptType(), 0);
    EXPECT_EQ(factory().loginCipher().first, 2u) << "the current login keeps its cipher";
    IMCoreManager::setAESEncryptEnabled(false);
}

}  // namespace
}  // namespace ims::test

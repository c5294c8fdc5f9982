#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "IMSDK/src/IMCore/IMCoreKeys.h"
#include "IMSDK/src/IMCore/IMCoreManager.h"
#include "IMSDK/src/IMCore/IMCoreMessage.h"
#include "IMSDK/src/Manager/IMServiceManager.h"
#include "IMSDKTestSupport.h"
#include "support/RunProgram.h"

namespace ims::test {
namespace {

TEST(IMCoreMessageTests, EightThreadsMakeDistinctSeqs) {
    constexpr int kThreads = 8;
    constexpr int kEach = 10'000;
    std::vector<std::vector<std::int32_t>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&made, t] {
            made[t].reserve(kEach);
            for (int i = 0; i < kEach; ++i)
                made[t].push_back(IMCoreMessage::initWithType(IMCoreNotifyAckInboxMsg)->seq());
        });
    }
    for (auto& thread : threads) thread.join();
    std::set<std::int32_t> all;
    for (const auto& list : made) {
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << "one thread's seqs only grow";
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST(IMCoreMessageTests, TheFirstCoreMessageOfAProcessHasSeqOne) {
    const auto result = plat::test::runProgram({selfExecutable(), kSecondProcessFlag, "first-seq"});
    ASSERT_TRUE(result.succeeded()) << result.output;
    EXPECT_EQ(result.trimmedOutput(), "1");
}

TEST(IMCoreMessageTests, ValuesKeepTheKindOfTheirKey) {
    auto message = IMCoreMessage::initWithType(IMCoreNotifyConvMsgArrived);
    message->setU64(kCN_CONV_MSG_ARRIVED_MSG_ID, 18'446'744'073'709'551'000ull);
    message->setU64(kCN_CONV_MSG_ARRIVED_INBOX_MSG_ID, 7);
    message->setBool(kCN_CONV_MSG_ARRIVED_IS_READ, true);
    message->setText(kCN_CONV_MSG_ARRIVED_CONVERSATION_ID, "c1");
    message->setData(kCN_CONV_MSG_ARRIVED_CONTENT, plat::Data{'h', 'i'});
    message->setI32(kCN_SYNC_UNREAD_TOTAL_TO_SERVICEE, -3);
    message->setI64(kCN_CONV_MSG_ARRIVED_MAX_INBOX_ID, 1LL << 40);
    message->setU32(kCN_GET_INBOX_MSG_LIMIT, 100);
    message->setArray(kCN_GET_ONLINESTATE_UID, {"1", "2"});
    for (const auto& [key, value] : message->content()) {
        EXPECT_TRUE(IMCoreKeys::conforms(key, value)) << key;
    }
    EXPECT_EQ(message->u64(kCN_CONV_MSG_ARRIVED_MSG_ID), 18'446'744'073'709'551'000ull) << "all 64 bits kept";
    EXPECT_TRUE(message->valueForKey(kCN_CONV_MSG_ARRIVED_MSG_ID).isInteger());
    EXPECT_EQ(message->i64(kCN_CONV_MSG_ARRIVED_MAX_INBOX_ID), 1LL << 40);

    // Values of another kind do not conform.
    EXPECT_FALSE(IMCoreKeys::conforms(kCN_CONV_MSG_ARRIVED_IS_READ, plat::Value(1)));
    EXPECT_FALSE(IMCoreKeys::conforms(kCN_SYNC_UNREAD_TOTAL_TO_SERVICEE, plat::Value(std::int64_t{1} << 40)));
    EXPECT_FALSE(IMCoreKeys::conforms(kCN_GET_INBOX_MSG_LIMIT, plat::Value(-1)));
    EXPECT_FALSE(IMCoreKeys::conforms(kCN_CONV_MSG_ARRIVED_CONTENT, plat::Value("text")));
    EXPECT_FALSE(IMCoreKeys::conforms("kCN_NO_SUCH_KEY", plat::Value(1)));
    EXPECT_EQ(IMCoreKeys::allKeys().size(), 48u);
    for (const auto& key : IMCoreKeys::allKeys()) EXPECT_TRUE(key.starts_with("kCN_")) << key;
}

class IMCoreManagerTests : public IMSDKFixture {
protected:
    void SetUp() override {
        IMSDKFixture::SetUp();
        manager_ = IMServiceManager::managerWithConfiguration(IMConfiguration::configurationWithUid(42));
        core_ = manager_->coreManager();
        layer_ = parts_->builder->layer(0);
        ASSERT_NE(layer_, nullptr);
    }

    std::shared_ptr<IMServiceManager> manager_;
    std::shared_ptr<IMCoreManager> core_;
    std::shared_ptr<RecordingLayer> layer_;
};

TEST_F(IMCoreManagerTests, TheChainIsBuiltInOrderOverTheContext) {
    EXPECT_EQ(core_->context()->uid(), "42");
    EXPECT_EQ(core_->context()->serviceQueue()->label(), "im.service.queue");
    EXPECT_EQ(core_->context()->userQueue()->label(), "im.user.queue");
    EXPECT_EQ(core_->context()->socketClient(), core_->socketClient());
    EXPECT_EQ(core_->context()->dispatcher().get(), static_cast<IMCoreMessageDispatcher*>(core_.get()));
    // top → push settings (recording) → conversation → login result → cache → socket
    std::vector<std::shared_ptr<IMPacketProcessChainB>> chain;
    for (std::shared_ptr<IMPacketProcessChainB> layer = core_->lastProcessChain(); layer;
         layer = layer->previousProcessor()) {
        chain.push_back(layer);
    }
    ASSERT_EQ(chain.size(), 6u);
    EXPECT_EQ(chain[1], layer_);
    EXPECT_EQ(chain[5], core_->socketClient());
    for (std::size_t i = 1; i < chain.size(); ++i) EXPECT_EQ(chain[i]->nextProcessor(), chain[i - 1]);
    EXPECT_EQ(core_->imstatus(), 3);
}

TEST_F(IMCoreManagerTests, ACompletionRunsOnTheServiceQueueWithTheSameCoreMessage) {
    layer_->answer(IMCoreNotifyRecallMessage, RecordingLayer::Answer::Succeed,
                   {{kCN_RECALL_MESSAGE_RESPONSE_TIME, plat::Value(std::int64_t{99})}});
    auto sent = IMCoreMessage::initWithType(IMCoreNotifyRecallMessage);
    sent->setText(kCN_RECALL_MESSAGE_CONV_ID, "c1");
    std::atomic<bool> done{false};
    IMCoreMessagePtr answered;
    std::string queue;
    core_->sendCoreMessage(
        sent,
        [&](const IMCoreMessagePtr& message) {
            answered = message;
            queue = plat::DispatchQueue::currentLabel();
            done = true;
        },
        [&](const plat::Error&) { ADD_FAILURE() << "failed"; });
    ASSERT_TRUE(plat::test::runUntil([&] { return done.load(); }));
    EXPECT_EQ(answered, sent);
    EXPECT_EQ(queue, "im.service.queue");
    EXPECT_EQ(answered->u64(kCN_RECALL_MESSAGE_RESPONSE_TIME), 99u);
    EXPECT_EQ(answered->valueForKey(kCN_RECALL_MESSAGE_CONV_ID), plat::Value("c1"));
    EXPECT_EQ(layer_->seenQueues(), std::vector<std::string>{"im.service.queue"});
    EXPECT_EQ(core_->lastProcessChain()->pendingCount(), 0u);
}

TEST_F(IMCoreManagerTests, WithoutAConnectionARequestFailsAtOnceAsTimedOut) {
    auto sent = IMCoreMessage::initWithType(IMCoreNotifyGetInboxMsg);
    std::atomic<bool> done{false};
    plat::Error failure;
    core_->sendCoreMessage(
        sent, [&](const IMCoreMessagePtr&) { ADD_FAILURE() << "succeeded"; },
        [&](const plat::Error& error) {
            failure = error;
            done = true;
        });
    ASSERT_TRUE(plat::test::runUntil([&] { return done.load(); }));
    EXPECT_EQ(failure.domain(), "time out");
    EXPECT_EQ(failure.code(), 408);
    EXPECT_EQ(layer_->seenTypes(), std::vector<std::int64_t>{IMCoreNotifyGetInboxMsg})
        << "passed the layers on its way";
}

TEST_F(IMCoreManagerTests, SendingAfterTheCoreManagerIsGoneDoesNothing) {
    auto queue = core_->context()->serviceQueue();
    // Hold the service queue so that the hop is still pending when the
    // managers go.
    std::atomic<bool> release{false};
    queue->async([&] {
        while (!release.load()) std::this_thread::yield();
    });
    auto layer = layer_;
    core_->sendCoreMessage(IMCoreMessage::initWithType(IMCoreNotifyRecallMessage));
    core_->cancelSendCoreMessage(IMCoreMessage::initWithType(IMCoreNotifySendConvMsg));
    manager_.reset();
    core_.reset();
    layer_.reset();
    release = true;
    drain(queue);
    EXPECT_TRUE(layer->seen().empty());
}

TEST_F(IMCoreManagerTests, CancellingACoreMessageWithoutAPacketDoesNothing) {
    auto message = IMCoreMessage::initWithType(IMCoreNotifySendConvMsg);
    EXPECT_EQ(message->packet(), nullptr);
    core_->cancelSendCoreMessage(message);
    drain(core_->context()->serviceQueue());
    EXPECT_TRUE(layer_->seen().empty());
    EXPECT_EQ(core_->lastProcessChain()->pendingCount(), 0u);
}

TEST_F(IMCoreManagerTests, AContextCachesCoreMessagesByPacketSequence) {
    auto context = core_->context();
    auto message = IMCoreMessage::initWithType(IMCoreNotifySendConvMsg);
    context->addCoreMessage(message, 77);
    EXPECT_EQ(context->getCoreMessage(77), message);
    EXPECT_EQ(context->getCoreMessage(78), nullptr);
    EXPECT_EQ(context->removeCoreMessage(77), message);
    EXPECT_EQ(context->removeCoreMessage(77), nullptr);
}

// A core observer that records what reaches it and on which queue.
class RecordingCoreObserver : public plat::Object, public IMCoreObserver {
public:
    void onCoreMessageArrived(const IMCoreMessagePtr& message) override {
        std::lock_guard lock(mutex);
        seqs.push_back(message->seq());
        queues.push_back(plat::DispatchQueue::currentLabel());
    }
    std::mutex mutex;
    std::vector<std::int32_t> seqs;
    std::vector<std::string> queues;
};

TEST_F(IMCoreManagerTests, ArrivedCoreMessagesReachCoreObserversOnTheUserQueueInOrder) {
    auto observer = std::make_shared<RecordingCoreObserver>();
    core_->addObserver(observer);
    core_->addObserver(observer);
    std::vector<std::int32_t> posted;
    for (int i = 0; i < 20; ++i) {
        auto message = IMCoreMessage::initWithType(IMCoreNotifyConvMsgArrived);
        posted.push_back(message->seq());
        core_->context()->serviceQueue()->async([core = core_, message] { core->post(message); });
    }
    drain(core_->context()->serviceQueue());
    drain(core_->context()->userQueue());
    std::lock_guard lock(observer->mutex);
    EXPECT_EQ(observer->seqs, posted);
    for (const auto& queue : observer->queues) EXPECT_EQ(queue, "im.user.queue");
    core_->removeObserver(observer);
}

TEST_F(IMCoreManagerTests, EncryptionRequestIsProcessWide) {
    IMCoreManager::setAESEncryptEnabled(true);
    EXPECT_EQ(IMCoreManager::requestedEncryptType(), 2);
    IMCoreManager::setAESEncryptEnabled(false);
    EXPECT_EQ(IMCoreManager::requestedEncryptType(), 0);
}

}  // namespace
}  // namespace ims::test

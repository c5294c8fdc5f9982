#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plat/MainThread.h"
#include "plat/NotificationCenter.h"
#include "plat/NotificationNames.h"
#include "plat/OperationQueue.h"
#include "support/RunLoopPump.h"

namespace plat {
namespace {

class Sender : public Object {};

class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter center_;
    std::shared_ptr<Sender> alice_ = std::make_shared<Sender>();
    std::shared_ptr<Sender> bob_ = std::make_shared<Sender>();
};

TEST_F(NotificationCenterTest, ObserversAreFilteredByNameAndSender) {
    struct Case {
        const char* observer;
        std::string name;
        std::shared_ptr<Object> sender;
    };
    const std::vector<Case> observers = {
        {"any name, any sender", "", nullptr}, {"ping, any sender", "ping", nullptr},
        {"ping from alice", "ping", alice_},   {"pong from alice", "pong", alice_},
        {"any name from bob", "", bob_},
    };
    std::vector<std::string> heard;
    for (const auto& c : observers) {
        center_.addObserver(c.name, c.sender, [&heard, who = std::string(c.observer)](const Notification& n) {
            heard.push_back(who + " <- " + n.name);
        });
    }
    center_.post("ping", alice_);
    EXPECT_EQ(heard, (std::vector<std::string>{"any name, any sender <- ping", "ping, any sender <- ping",
                                               "ping from alice <- ping"}));
    heard.clear();
    center_.post("pong", bob_);
    EXPECT_EQ(heard, (std::vector<std::string>{"any name, any sender <- pong", "any name from bob <- pong"}));
    heard.clear();
    center_.post("pong");  // no sender: only observers of any sender
    EXPECT_EQ(heard, (std::vector<std::string>{"any name, any sender <- pong"}));
}

TEST_F(NotificationCenterTest, DeliveryWithoutQueueIsSynchronousWithUserInfo) {
    Value received;
    std::shared_ptr<Object> from;
    std::thread::id thread;
    center_.addObserver(kApplicationDidReceiveMemoryWarningNotification, nullptr, [&](const Notification& n) {
        received = n.userInfo;
        from = n.object;
        thread = std::this_thread::get_id();
    });
    std::thread poster([&] {
        center_.post(kApplicationDidReceiveMemoryWarningNotification, alice_, Value::dictionary({{"level", Value(2)}}));
        // Delivered before post() returned, on this thread.
        EXPECT_EQ(thread, std::this_thread::get_id());
    });
    poster.join();
    EXPECT_EQ(received["level"].asInt(), 2);
    EXPECT_EQ(from, alice_);
}

TEST_F(NotificationCenterTest, RemovedObserversAreNotCalledEvenDuringAPost) {
    int first = 0, second = 0;
    NotificationCenter::Token secondToken;
    center_.addObserver("tick", nullptr, [&](const Notification&) {
        ++first;
        center_.removeObserver(secondToken);  // removes a later observer mid-post
    });
    secondToken = center_.addObserver("tick", nullptr, [&](const Notification&) { ++second; });
    center_.post("tick");
    center_.post("tick");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(center_.observerCount(), 1u);

    int scoped = 0;
    {
        auto subscription = center_.observe("tick", nullptr, nullptr, [&](const Notification&) { ++scoped; });
        center_.post("tick");
    }
    center_.post("tick");
    EXPECT_EQ(scoped, 1);
}

TEST_F(NotificationCenterTest, OwnerRemovalMatchesNameAndSender) {
    int owner;  // only its address matters
    int other;
    std::vector<std::string> heard;
    auto add = [&](const void* who, const char* name, std::shared_ptr<Object> sender, const char* label) {
        center_.addObserverFor(who, name, sender, [&heard, label](const Notification&) { heard.emplace_back(label); });
    };
    add(&owner, "a", nullptr, "a/any");
    add(&owner, "a", alice_, "a/alice");
    add(&owner, "b", bob_, "b/bob");
    add(&other, "a", nullptr, "other a");

    center_.removeObserver(&owner, "a", alice_);  // only the registration with that exact sender
    center_.post("a", alice_);
    EXPECT_EQ(heard, (std::vector<std::string>{"a/any", "other a"}));

    heard.clear();
    center_.removeObserver(&owner, "a");  // every sender
    center_.post("a", alice_);
    center_.post("b", bob_);
    EXPECT_EQ(heard, (std::vector<std::string>{"other a", "b/bob"}));

    heard.clear();
    center_.removeObserver(&owner);  // everything of the owner
    center_.post("b", bob_);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(center_.observerCount(), 1u);
}

TEST_F(NotificationCenterTest, SenderIsHeldWeaklyAndComparedByIdentity) {
    int heard = 0;
    std::weak_ptr<Sender> weak = alice_;
    center_.addObserver("x", alice_, [&](const Notification&) { ++heard; });
    alice_.reset();
    EXPECT_TRUE(weak.expired()) << "the centre must not keep the sender alive";
    auto newcomer = std::make_shared<Sender>();
    center_.post("x", newcomer);
    EXPECT_EQ(heard, 0);
}

TEST_F(NotificationCenterTest, MainQueueObserverRunsOnMainAndThePosterWaits) {
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> posterSawIt{false};
    center_.addObserver("bg", nullptr, OperationQueue::main(),
                        [&](const Notification&) { ranOnMain = isMainThread(); });
    std::atomic<bool> posted{false};
    std::thread poster([&] {
        center_.post("bg");
        posterSawIt = ranOnMain.load();
        posted = true;
    });
    EXPECT_TRUE(test::runUntil([&] { return posted.load(); }));
    poster.join();
    EXPECT_TRUE(ranOnMain.load());
    EXPECT_TRUE(posterSawIt.load()) << "post() returned before the observer ran";

    // Posting on main to a main-queue observer runs it inline.
    ranOnMain = false;
    center_.post("bg");
    EXPECT_TRUE(ranOnMain.load());
}

TEST_F(NotificationCenterTest, ObserverWithItsOwnQueueRunsThere) {
    auto queue = OperationQueue::make("test.observer.queue");
    std::shared_ptr<OperationQueue> ranOn;
    center_.addObserver("q", nullptr, queue, [&](const Notification&) { ranOn = OperationQueue::current(); });
    center_.post("q");
    EXPECT_EQ(ranOn, queue);
}

TEST_F(NotificationCenterTest, ConcurrentPostsAndRegistrationsAreSafe) {
    std::atomic<int> delivered{0};
    constexpr int kThreads = 6, kRounds = 200;
    auto keep = center_.observe("load", nullptr, nullptr, [&](const Notification&) { ++delivered; });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                auto token = center_.addObserver("load", nullptr, [](const Notification&) {});
                center_.post("load");
                center_.removeObserver(token);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(delivered.load(), kThreads * kRounds);
    EXPECT_EQ(center_.observerCount(), 1u);
}

TEST(NotificationNamesTest, NamesAreThePlatformsOwn) {
    EXPECT_STREQ(kApplicationDidReceiveMemoryWarningNotification, "UIApplicationDidReceiveMemoryWarningNotification");
    EXPECT_STREQ(kApplicationDidEnterBackgroundNotification, "UIApplicationDidEnterBackgroundNotification");
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

}  // namespace
}  // namespace plat

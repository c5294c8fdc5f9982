#include <gtest/gtest.h>

#include "MUPFoundation/NSObject+MUPNotificationController.h"
#include "plat/ClassRegistry.h"
#include "support/RunLoopPump.h"

namespace {

// An owner whose operations are called by name.
class Listener : public plat::Object {
public:
    std::string className() const override { return "MUPNotificationTestListener"; }
    std::vector<std::string> calls;
    plat::Value lastArgument;
};

void registerListener() {
    auto& registry = plat::ClassRegistry::shared();
    registry.define<Listener>("MUPNotificationTestListener")
        .method("first:",
                [](Listener& l, const plat::Array& args) {
                    l.calls.push_back("first");
                    l.lastArgument = args.empty() ? plat::Value() : args[0];
                    return plat::Value();
                })
        .method("second:", [](Listener& l, const plat::Array&) {
            l.calls.push_back("second");
            return plat::Value();
        });
}

class MUPNotificationControllerTests : public ::testing::Test {
protected:
    void SetUp() override { registerListener(); }
    static void post(const std::string& name, std::shared_ptr<plat::Object> sender = {}) {
        plat::NotificationCenter::defaultCenter().post(name, std::move(sender), plat::Value::dictionary({{"k", 1}}));
    }
};

TEST_F(MUPNotificationControllerTests, OperationRegistrationsCallTheOwnerWithTheNotification) {
    auto owner = std::make_shared<Listener>();
    notificationController(*owner)->observeNotification("mup.test.a", nullptr, std::string("first:"));
    post("mup.test.a");
    ASSERT_EQ(owner->calls, std::vector<std::string>{"first"});
    EXPECT_EQ(owner->lastArgument["name"], plat::Value("mup.test.a"));
    EXPECT_EQ(owner->lastArgument["userInfo"]["k"], plat::Value(1));
    EXPECT_EQ(notificationController(*owner), notificationController(*owner));
}

TEST_F(MUPNotificationControllerTests, UnknownOperationsAreIgnored) {
    auto owner = std::make_shared<Listener>();
    notificationController(*owner)->observeNotification("mup.test.b", nullptr, std::string("missing:"));
    post("mup.test.b");
    EXPECT_TRUE(owner->calls.empty());
}

TEST_F(MUPNotificationControllerTests, TwoOperationsForOneNameCallTheFirstTwice) {
    auto owner = std::make_shared<Listener>();
    auto controller = notificationController(*owner);
    controller->observeNotification("mup.test.c", nullptr, std::string("first:"));
    controller->observeNotification("mup.test.c", nullptr, std::string("second:"));
    post("mup.test.c");
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"first", "first"}));
    EXPECT_EQ(controller->selectorInfos().size(), 1u);
}

TEST_F(MUPNotificationControllerTests, NothingReachesAnOwnerThatIsGone) {
    auto owner = std::make_shared<Listener>();
    int callbacks = 0;
    std::weak_ptr<MUPNotificationController> weakController;
    {
        auto controller = notificationController(*owner);
        weakController = controller;
        controller->observeNotification("mup.test.d", nullptr, std::string("first:"));
        controller->observeNotification("mup.test.d", nullptr, [&](const plat::Notification&) { ++callbacks; });
        controller->observeNotification("mup.test.d", nullptr, [&](const plat::Notification&) { ++callbacks; });
    }
    post("mup.test.d");
    plat::test::runPending();
    EXPECT_EQ(callbacks, 2);
    owner.reset();
    EXPECT_TRUE(weakController.expired());
    post("mup.test.d");
    plat::test::runPending();
    EXPECT_EQ(callbacks, 2);
}

TEST_F(MUPNotificationControllerTests, CallbacksRunOnTheirQueue) {
    auto owner = std::make_shared<Listener>();
    auto queue = plat::OperationQueue::make("mup.test.queue");
    std::string ranOn;
    notificationController(*owner)->observeNotification(
        "mup.test.e", nullptr, [&](const plat::Notification&) { ranOn = plat::OperationQueue::current()->name(); },
        queue);
    post("mup.test.e");
    EXPECT_EQ(ranOn, "mup.test.queue");
}

TEST_F(MUPNotificationControllerTests, UnobservingWithASenderEndsOnlyThatSendersCallbacks) {
    auto owner = std::make_shared<Listener>();
    auto sender = std::make_shared<Listener>();
    auto other = std::make_shared<Listener>();
    auto controller = notificationController(*owner);
    int fromSender = 0;
    int fromAny = 0;
    controller->observeNotification("mup.test.f", sender, [&](const plat::Notification&) { ++fromSender; });
    controller->observeNotification("mup.test.f", nullptr, [&](const plat::Notification&) { ++fromAny; });
    controller->unobserveNotification("mup.test.f", other);
    post("mup.test.f", sender);
    plat::test::runPending();
    EXPECT_EQ(fromSender, 1);
    EXPECT_EQ(fromAny, 1);
    controller->unobserveNotification("mup.test.f", sender);
    post("mup.test.f", sender);
    plat::test::runPending();
    EXPECT_EQ(fromSender, 1);
    EXPECT_EQ(fromAny, 2);
    controller->unobserveNotification("mup.test.f");
    post("mup.test.f", sender);
    plat::test::runPending();
    EXPECT_EQ(fromAny, 2);
}

TEST_F(MUPNotificationControllerTests, UnobserveAllEndsEverything) {
    auto owner = std::make_shared<Listener>();
    auto controller = notificationController(*owner);
    int callbacks = 0;
    controller->observeNotification("mup.test.g", nullptr, std::string("first:"));
    controller->observeNotification("mup.test.h", nullptr, [&](const plat::Notification&) { ++callbacks; });
    controller->unobserveAll();
    post("mup.test.g");
    post("mup.test.h");
    plat::test::runPending();
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_EQ(callbacks, 0);
}

TEST_F(MUPNotificationControllerTests, RecordsCompareByName) {
    auto a = MUPNotificationInfo::infoWithObserver({}, "n", std::string("x:"));
    auto b = MUPNotificationInfo::infoWithToken({}, "n", nullptr);
    auto c = MUPNotificationInfo::infoWithToken({}, "m", nullptr);
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*c));
}

}  // namespace

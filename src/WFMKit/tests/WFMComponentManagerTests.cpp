#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "LogCapture.h"
#include "MUPFoundationProfiler/MUPPerformanceLogManager.h"
#include "WFMKit/WFMApplicationDelegate.h"
#include "WFMKit/WFMComponentEntry.h"
#include "WFMKit/WFMComponentManager.h"
#include "WFMKit/WFMStartupTiming.h"
#include "WFMKit/WFMValueBox.h"
#include "WFMKit/WFMWeftmillConfig.h"
#include "WFMRecordingComponent.h"
#include "plat/Semaphore.h"
#include "support/RunLoopPump.h"

namespace {

constexpr const char* kAlpha = "com.qj.test.alpha";
constexpr const char* kBeta = "com.qj.test.beta";

// A manager with two recording components registered as alpha and beta.
class WFMComponentManagerTests : public ::testing::Test {
protected:
    void SetUp() override {
        WFMRecordingComponent::registerClass();
        manager_ = WFMComponentManager::initWithConfig(WFMWeftmillConfig::make());
        alpha_ = std::make_shared<WFMRecordingComponent>();
        beta_ = std::make_shared<WFMRecordingComponent>();
        alpha_->setId(kAlpha);
        beta_->setId(kBeta);
        ASSERT_TRUE(manager_->registerComponent(alpha_, kAlpha));
        ASSERT_TRUE(manager_->registerComponent(beta_, kBeta));
        timer_ = MUPPerformanceLogManager::init();
        wfm_setPerformanceLogManager(timer_);
    }
    void TearDown() override { wfm_setPerformanceLogManager(nullptr); }

    // Waits until every block queued on "wfm.event.queue" so far has run.
    void drainEventQueue() {
        manager_->dispatchQueue()->sync([] {});
    }

    std::shared_ptr<WFMComponentManager> manager_;
    std::shared_ptr<WFMRecordingComponent> alpha_;
    std::shared_ptr<WFMRecordingComponent> beta_;
    std::shared_ptr<MUPPerformanceLogManager> timer_;
};

TEST_F(WFMComponentManagerTests, RegistryRefusesNullBlankAndTakenIds) {
    auto other = std::make_shared<WFMRecordingComponent>();
    EXPECT_FALSE(manager_->registerComponent(other, kAlpha));
    EXPECT_EQ(manager_->getComponent(kAlpha), alpha_);
    EXPECT_FALSE(manager_->registerComponent(nullptr, "com.qj.test.none"));
    EXPECT_FALSE(manager_->registerComponent(other, ""));
    EXPECT_FALSE(manager_->registerComponent(other, "  \n"));
    EXPECT_TRUE(manager_->haveRegister(kBeta));
    EXPECT_FALSE(manager_->haveRegister("com.qj.test.none"));
}

TEST_F(WFMComponentManagerTests, SynchronousHandlersAnswerInRegistrationOrderAndNilAnswersAreLeftOut) {
    manager_->registerEvent("evt", kBeta, "receive_second");
    manager_->registerEvent("evt", kAlpha, "receive_quiet:", true);
    manager_->registerEvent("evt", kAlpha, "receive_first:param:", true);

    const plat::Value answer = manager_->triggerEventSync({}, "evt", {{"n", 1}});
    ASSERT_TRUE(answer.getArray());
    EXPECT_EQ(answer, plat::Value::array({"second:com.qj.test.beta", "first:com.qj.test.alpha"}));
    EXPECT_EQ(alpha_->names(), (std::vector<std::string>{"quiet", "first"}));
    EXPECT_EQ(beta_->calls().at(0).param.get("n"), plat::Value(1));
    EXPECT_TRUE(beta_->calls().at(0).mainThread);
}

TEST_F(WFMComponentManagerTests, HandlersNotMarkedSynchronousRunFirstNewestFirst) {
    manager_->registerEvent("evt", kAlpha, "receive_first", true);
    manager_->registerEvent("evt", kAlpha, "receive_later", false);
    manager_->registerEvent("evt", kBeta, "receive_later", false);
    const auto infos = manager_->eventInfos("evt");
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[0]->comId(), kBeta);
    EXPECT_EQ(infos[1]->comId(), kAlpha);
    EXPECT_EQ(infos[1]->responseMethodName(), "receive_later");
    EXPECT_TRUE(infos[2]->isSyn());

    manager_->triggerEventAsync({}, "evt", {});
    EXPECT_EQ(alpha_->names(), (std::vector<std::string>{"later", "first"}));
}

TEST_F(WFMComponentManagerTests, AnAsynchronousOnlyEventRunsLaterOnTheEventQueue) {
    manager_->registerEvent("evt_async", kAlpha, "receive_later", false);

    EXPECT_TRUE(manager_->triggerEventSync({}, "evt_async", {}).isNil());
    drainEventQueue();
    ASSERT_EQ(alpha_->calls().size(), 1u);
    EXPECT_EQ(alpha_->calls()[0].queue, WFMComponentManager::kEventQueueLabel);
    EXPECT_FALSE(alpha_->calls()[0].mainThread);

    manager_->triggerEvent({}, "evt_async", {});
    drainEventQueue();
    ASSERT_EQ(alpha_->calls().size(), 2u);
    EXPECT_EQ(alpha_->calls()[1].queue, WFMComponentManager::kEventQueueLabel);
}

TEST_F(WFMComponentManagerTests, TriggerEventAsyncRunsEveryHandlerInlineOnTheCaller) {
    manager_->registerEvent("evt_async", kAlpha, "receive_later", false);
    manager_->triggerEventAsync({}, "evt_async", {});
    ASSERT_EQ(alpha_->calls().size(), 1u);
    EXPECT_TRUE(alpha_->calls()[0].mainThread);
    EXPECT_EQ(alpha_->calls()[0].queue, plat::DispatchQueue::kMainLabel);
}

TEST_F(WFMComponentManagerTests, EventsWithoutUsableHandlersAnswerNil) {
    EXPECT_TRUE(manager_->triggerEventSync({}, "nothing", {}).isNil());
    manager_->registerEvent("gone", "com.qj.test.none", "receive_first");
    EXPECT_TRUE(manager_->triggerEventSync({}, "gone", {}).isNil());

    for (const auto& [event, component, method] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"", kAlpha, "receive_first"}, {"evt", "", "receive_first"}, {"evt", kAlpha, " "}}) {
        manager_->registerEvent(event, component, method);
    }
    EXPECT_TRUE(manager_->eventInfos("evt").empty());
    EXPECT_TRUE(manager_->eventInfos("").empty());
}

TEST_F(WFMComponentManagerTests, AHandlerTheComponentLacksIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    manager_->registerEvent("evt", kAlpha, "receive_missing");
    manager_->registerEvent("evt", kBeta, "receive_first");
    const plat::Value answer = manager_->triggerEventSync({}, "evt", {});
    EXPECT_EQ(answer, plat::Value::array({"first:com.qj.test.beta"}));
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "【WFMRecordingComponent】接收到事件【evt】,却无法响应方法【receive_missing:param:】");
}

TEST_F(WFMComponentManagerTests, BroadcastsReachEveryComponentButNeverRegisteredHandlers) {
    manager_->registerEvent(WFMComponentManager::kLoginEvent, kAlpha, "receive_first");
    manager_->registerEvent(WFMComponentManager::kNetworkChangeEvent, kAlpha, "receive_first");
    auto demo = std::make_shared<WFMRecordingComponent>();
    ASSERT_TRUE(manager_->registerComponent(demo, WFMComponentManager::kDemoComponentId));

    EXPECT_TRUE(manager_->triggerEventSync({}, WFMComponentManager::kLoginEvent, {{"UCCLoginUserKey", 42}}).isNil());
    manager_->triggerEvent({}, WFMComponentManager::kNetworkChangeEvent, {{"KEY_NETWORK_CHANGE_PARAM", 2}});
    manager_->triggerEvent({}, WFMComponentManager::kLogoutEvent, {});

    const std::vector<std::string> expected{"logInEvent", "loginInEvent", "onNetworkChange", "logOutEvent",
                                            "loginOutEvent"};
    EXPECT_EQ(alpha_->names(), expected);
    EXPECT_EQ(beta_->names(), expected);
    EXPECT_EQ(alpha_->calls()[0].param.get("UCCLoginUserKey"), plat::Value(42));
    EXPECT_TRUE(demo->calls().empty());
}

TEST_F(WFMComponentManagerTests, OnlyTheFirstSignInIsTimed) {
    manager_->triggerEvent({}, WFMComponentManager::kLoginEvent, {});
    manager_->triggerEvent({}, WFMComponentManager::kLoginEvent, {});
    std::vector<std::string> tags;
    for (const auto& record : timer_->records()) tags.push_back(record->name());
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "/loginevent"), 1);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "【com.qj.test.alpha】logInEvent"), 1);
}

TEST_F(WFMComponentManagerTests, ApplicationEventsCallTheOperationAndCollectOnlyBoolAnswers) {
    beta_->openURLAnswer = false;
    const plat::Dictionary arguments{{"application", plat::Value::array({plat::Value::null(), "app://x"})}};

    EXPECT_EQ(manager_->triggerEventSync({}, WFMApplicationDelegate::kHandleOpenURL, arguments),
              plat::Value::array({true, false}));
    EXPECT_EQ(alpha_->calls().back().param.get("url"), plat::Value("app://x"));
    EXPECT_EQ(manager_->triggerEventSync({}, WFMApplicationDelegate::kDidEnterBackground, arguments),
              plat::Value(plat::Array()));
    EXPECT_EQ(manager_->triggerEventSync({}, "applicationNobodyKnows:", arguments), plat::Value(plat::Array()));
    EXPECT_EQ(alpha_->names(), (std::vector<std::string>{"applicationHandleOpenURL", "applicationDidEnterBackground"}));
}

TEST_F(WFMComponentManagerTests, BoxedArgumentsArriveAsTheirRawPointers) {
    struct Fetcher : WFMComponentBase {
        void applicationPerformFetchWithCompletionHandler(plat::Application*,
                                                          const FetchCompletionHandler* completion) override {
            received = completion != nullptr;
            if (completion) (*completion)(plat::BackgroundFetchResult::NewData);
        }
        bool received = false;
    };
    auto fetcher = std::make_shared<Fetcher>();
    ASSERT_TRUE(manager_->registerComponent(fetcher, "com.qj.test.fetcher"));
    std::optional<plat::BackgroundFetchResult> result;
    WFMApplicationDelegate::FetchCompletionHandler completion = [&](plat::BackgroundFetchResult r) { result = r; };
    manager_->triggerEvent(
        {}, WFMApplicationDelegate::kPerformFetchWithCompletionHandler,
        {{"application", plat::Value::array({plat::Value::null(), plat::Value(WFMValueBox::box(completion))})}});
    EXPECT_TRUE(fetcher->received);
    EXPECT_EQ(result, plat::BackgroundFetchResult::NewData);
}

TEST_F(WFMComponentManagerTests, EightThreadsRegisteringAndTriggeringAtOnce) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t, &ready] {
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            const std::string event = "evt_" + std::to_string(t % 2);
            for (int i = 0; i < kRounds; ++i) {
                manager_->registerEvent(event, (i % 2) ? kAlpha : kBeta, "receive_first", i % 3 != 0);
                (void)manager_->triggerEventSync({}, event, {{"i", i}});
                manager_->triggerEvent({}, event, {});
                manager_->triggerEventAsync({}, WFMComponentManager::kNetworkChangeEvent, {});
            }
        });
    }
    for (auto& thread : threads) thread.join();
    drainEventQueue();
    const std::size_t registered = manager_->eventInfos("evt_0").size() + manager_->eventInfos("evt_1").size();
    EXPECT_EQ(registered, static_cast<std::size_t>(kThreads * kRounds));
    const auto names = alpha_->names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "onNetworkChange"), kThreads * kRounds);
}

// ---- Initialisation passes ------------------------------------------------------------

// Components whose asynchronous start-up hook waits at a gate, so the test
// sees how many run at once.
class GatedComponent : public WFMComponentBase {
public:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int running = 0;
        int started = 0;
        int finished = 0;
        int maxRunning = 0;
        bool open = false;
    };
    explicit GatedComponent(Gate& gate) : gate_(gate) {}

    void beforeInitByAsync() override {
        std::unique_lock lock(gate_.mutex);
        ++gate_.started;
        gate_.maxRunning = std::max(gate_.maxRunning, ++gate_.running);
        gate_.changed.notify_all();
        gate_.changed.wait_for(lock, std::chrono::seconds(10), [this] { return gate_.open; });
        --gate_.running;
        ++gate_.finished;
        gate_.changed.notify_all();
    }
    void onInit() override {
        onInitOnMain = plat::isMainThread();
        idAtOnInit = getId();
        jsonAtOnInit = json();
    }
    void afterInit() override { afterInitOnMain = plat::isMainThread(); }

    bool onInitOnMain = false;
    bool afterInitOnMain = false;
    std::optional<std::string> idAtOnInit;
    std::optional<WFMConfigPropertyDictionary> jsonAtOnInit;

private:
    Gate& gate_;
};

TEST(WFMComponentManagerPasses, AtMostFourStartUpHooksRunAtOnceBesideTheMainThreadPass) {
    auto manager = WFMComponentManager::initWithConfig(WFMWeftmillConfig::make());
    wfm_setPerformanceLogManager(MUPPerformanceLogManager::init());
    GatedComponent::Gate gate;
    std::vector<std::shared_ptr<GatedComponent>> components;
    for (int i = 0; i < 7; ++i) {
        components.push_back(std::make_shared<GatedComponent>(gate));
        ASSERT_TRUE(manager->registerComponent(components.back(), "com.qj.gated.c" + std::to_string(i)));
    }
    WFMConfigPropertyDictionary properties{{"title", WFMConfigPropertyAccess::accessWithObject("Gated")}};
    const WFMComponentEntries entries{WFMComponentEntry::initWithNameSpace("com.qj.gated", "c3", std::nullopt,
                                                                           std::nullopt, properties, properties, {})};

    manager->initialize(entries);  // returns while the hooks wait at the gate
    {
        std::unique_lock lock(gate.mutex);
        ASSERT_TRUE(gate.changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate.started >= 4; }));
        EXPECT_EQ(gate.running, 4);
        gate.open = true;
        gate.changed.notify_all();
        ASSERT_TRUE(gate.changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate.finished == 7; }));
        EXPECT_EQ(gate.maxRunning, 4);
    }
    manager->afterBuild(entries);
    manager->initializeQueue()->waitUntilAllOperationsAreFinished();
    for (std::size_t i = 0; i < components.size(); ++i) {
        EXPECT_TRUE(components[i]->onInitOnMain);
        EXPECT_TRUE(components[i]->afterInitOnMain);
        EXPECT_EQ(components[i]->idAtOnInit, "com.qj.gated.c" + std::to_string(i));
        EXPECT_EQ(components[i]->jsonAtOnInit.has_value(), i == 3) << i;
    }
    EXPECT_EQ(components[3]->getPropertyWithKey("title")->toString(), "Gated");
    wfm_setPerformanceLogManager(nullptr);
}

}  // namespace

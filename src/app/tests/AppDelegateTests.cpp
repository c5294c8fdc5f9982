#include <gtest/gtest.h>

#include "AppShellFixture.h"
#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSException.h"
#include "ContentServiceSDK/CSExceptionLogSchedule.h"
#include "ContentServiceSDK/CSExceptionLogUploader.h"
#include "ContentServiceSDK/CSLog.h"
#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"
#include "UCSDK/UCEnvironment.h"
#include "WFMH5/WFMCSJSBridge.h"
#include "WFMKit/tests/LogCapture.h"
#include "plat/FileManager.h"
#include "WFMKit/WFMReachabilityManager.h"
#include "WFMKit/WFMSystemEventCom.h"
#include "ui-kit/Categories/UIScreen+MUI.h"
#include "plat/Exception.h"
#include "plat/UserDefaults.h"
#include "plat/Window.h"

namespace {

using AppDelegateTests = AppShellFixture;

TEST_F(AppDelegateTests, LaunchPreparesTheApplicationAndAnswersYes) {
    const auto delegate = launch();
    auto& app = plat::Application::shared();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(app.statusBarOrientation(), plat::InterfaceOrientation::Portrait);
    EXPECT_TRUE(delegate->window()->isKeyWindow());
    EXPECT_EQ(delegate->getCurrentWindow(), delegate->window());
    EXPECT_NE(delegate->systemEventComponent(), nullptr);
    EXPECT_EQ(std::get_terminate(), &AppDelegate::crashLogger);
    EXPECT_TRUE(WFMReachabilityManager::sharedManager()->isMonitoring());
    const MUIScreenParam metrics = mui_screenParam();
    EXPECT_EQ(metrics.MUIScreenFrame.size.width, 320);
    EXPECT_EQ(metrics.MUIScreenHeight, 568);
    EXPECT_EQ(metrics.MUIContentHeight, 568 - 64);
    EXPECT_NE(performanceText().find("/weftmill|"), std::string::npos);

    app.simulateTerminate();
    EXPECT_NE(std::get_terminate(), &AppDelegate::crashLogger);  // the earlier handler is back
}

// The content service's log of failed requests runs in the application: the
// bundle's upload settings are loaded, the environment object and its recorder
// are made, and the recorder's schedule sends the log 5 seconds later (the
// service's address is a closed local port, so the upload fails and the zip
// waits in the folder; the failed request begins a new log of its own).
TEST_F(AppDelegateTests, LaunchStartsTheContentServiceLogUploadWithTheBundleSettings) {
    launch();
    EXPECT_TRUE(MUPNetworkReachabilityManager::sharedManager()->isMonitoring());
    const auto settings = CSExceptionLogUploader::settings();
    ASSERT_EQ(settings.targets.count(2), 1u);
    EXPECT_EQ(settings.targets.at(2).session, "0f6c2a9e-3b71-4d58-8e04-92a7c1d5b6f3");
    EXPECT_EQ(CSEnvironment::shareInstance()->exceptionmManager(), CSException::exceptionManager());
    EXPECT_TRUE(CSExceptionLogSchedule::shared().isRunning());

    ASSERT_TRUE(plat::FileManager::createDirectory(CSLog::logsDirectory(), true));
    ASSERT_TRUE(plat::FileManager::writeFile(CSLog::logsDirectory() + "/a.log", std::string("record|\n")));
    const std::string folder = CSExceptionLogUploader::uploadDirectory();
    plat::test::advance(CSExceptionLogSchedule::kFirstPassDelay);
    EXPECT_TRUE(plat::test::runUntil(
        [&] {
            const auto zips = plat::FileManager::contentsOfDirectory(folder);
            return !plat::FileManager::exists(CSLog::logsDirectory() + "/a.log") && zips && zips->size() == 1;
        },
        60));
}

// The launch gives the pages' content-service bridge its services: download
// addresses are the content service's own, and an upload of an entry the
// service cannot make fails with the service's error.
TEST_F(AppDelegateTests, LaunchInstallsTheContentServiceBridgeServices) {
    WFMCSJSBridge::setServices({});
    WFMCSJSBridge bridge;
    const plat::Value byId = plat::Value::dictionary({{"dentryId", "d1"}, {"size", 80}, {"session", "s1"}});
    EXPECT_EQ(bridge.getDownLoadUrlByDentryId(nullptr, byId), plat::Value(""));
    launch();
    const auto expected = CSDentry::getDownURLWithSession(std::string("s1"), "d1", "", 80);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(bridge.getDownLoadUrlByDentryId(nullptr, byId), plat::Value(*expected));
    const plat::Value byPath = plat::Value::dictionary({{"path", "/a/b.png"}, {"size", 0}, {"session", "s1"}});
    EXPECT_EQ(bridge.getDownLoadUrlByPath(nullptr, byPath),
              plat::Value(CSDentry::getDownURLWithSession(std::string("s1"), "", "/a/b.png", 0).value_or("")));
    EXPECT_FALSE(bridge.getDownLoadUrlByPath(nullptr, byPath).asString().empty());

    // Avatar look-ups answer the user centre's direct address.
    UCEnvironment::setEnvironmentBases(5, {"https://uc.test", "", "https://avatar.test/", "https://cdn.test"});
    UCEnvironment::setServiceEnvironment(5);
    EXPECT_EQ(bridge.getAvatarWithUid(nullptr, plat::Value::dictionary({{"uid", 7}, {"size", 80}})),
              plat::Value("https://avatar.test/avatars/7?size=80"));
    EXPECT_EQ(bridge.getAvatarWithUid(nullptr, plat::Value::dictionary({{"uid", 7}, {"realm", "uc.kxp"}, {"size", 0}})),
              plat::Value("https://avatar.test/avatars/7/realms/uc.kxp"));
    EXPECT_EQ(bridge.getAvatarWithUid(nullptr, plat::Value::dictionary({{"uid", 0}, {"size", 80}})), plat::Value(""));
    UCEnvironment::resetForTesting();
}

TEST_F(AppDelegateTests, NotificationRegistrationFollowsTheSystemVersion) {
    constexpr unsigned kAll =
        plat::UserNotificationType::Badge | plat::UserNotificationType::Sound | plat::UserNotificationType::Alert;
    launch({}, "7.1");
    auto& old = plat::Application::shared();
    EXPECT_TRUE(old.isRegisteredForRemoteNotifications());
    EXPECT_EQ(old.registeredRemoteNotificationTypes(), kAll);
    EXPECT_FALSE(old.currentUserNotificationSettings());
}

TEST_F(AppDelegateTests, FromVersionEightRemoteRegistrationWaitsForTheSettings) {
    constexpr unsigned kAll =
        plat::UserNotificationType::Badge | plat::UserNotificationType::Sound | plat::UserNotificationType::Alert;
    launch({}, "8.0");  // the settings callback comes on a later turn, which launch() pumps
    auto& app = plat::Application::shared();
    ASSERT_TRUE(app.currentUserNotificationSettings());
    EXPECT_EQ(app.currentUserNotificationSettings()->types, kAll);
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    EXPECT_EQ(app.registeredRemoteNotificationTypes(), 0u);
}

TEST_F(AppDelegateTests, EnteringTheBackgroundReachesEveryImplementingComponent) {
    const auto delegate = launch();
    auto& app = plat::Application::shared();
    app.simulateEnterBackground();
    EXPECT_TRUE(delegate->isBackground());
    for (const auto& recorder : recorders()) {
        const auto calls = recorder->callsOf("applicationDidEnterBackground");
        ASSERT_EQ(calls.size(), 1u) << *recorder->getId();
        EXPECT_EQ(calls[0].argument, plat::Value(true));  // the application came along
        EXPECT_TRUE(calls[0].mainThread);
    }
    app.simulateEnterForeground();
    EXPECT_FALSE(delegate->isBackground());
}

TEST_F(AppDelegateTests, OpeningAUrlAnswersWhetherEveryComponentAgrees) {
    const auto delegate = launch();
    auto& app = plat::Application::shared();
    // "gamma" is configured to refuse.
    EXPECT_FALSE(delegate->applicationOpenURLSourceApplicationAnnotation(app, "kxp://open", "other.app", {}));
    for (const auto& recorder : recorders()) {
        ASSERT_EQ(recorder->callsOf("openURL").size(), 1u);
        EXPECT_EQ(recorder->callsOf("openURL")[0].argument, plat::Value("kxp://open"));
    }
    EXPECT_TRUE(delegate->applicationHandleOpenURL(app, "kxp://open"));  // nobody implements it
}

TEST_F(AppDelegateTests, WithoutTheSystemEventComponentUrlsAreAcceptedAndForwardsDoNothing) {
    auto delegate = std::make_shared<AppDelegate>();
    auto& app = plat::Application::shared();
    EXPECT_TRUE(delegate->applicationHandleOpenURL(app, "kxp://x"));
    EXPECT_TRUE(delegate->applicationOpenURLSourceApplicationAnnotation(app, "kxp://x", "", {}));
    delegate->applicationDidEnterBackground(app);
    EXPECT_TRUE(delegate->isBackground());
}

TEST_F(AppDelegateTests, RemoteNotificationsCountTheBadgeInTheBackgroundAndClearItWhenActive) {
    const auto delegate = launch();
    auto& app = plat::Application::shared();
    app.simulateEnterBackground();
    for (int i = 0; i < 3; ++i) app.simulateRemoteNotification({{"aps", plat::Value::dictionary({{"alert", "hi"}})}});
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
    EXPECT_EQ(delegate->iBadgeNumber(), 3u);
    app.simulateEnterForeground();
    app.simulateRemoteNotification({});
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
}

TEST_F(AppDelegateTests, AReachabilityChangeCallsEveryOnNetworkChange) {
    launch();
    std::vector<std::size_t> before;
    for (const auto& recorder : recorders()) before.push_back(recorder->callsOf("onNetworkChange").size());

    WFMReachabilityManager::sharedManager()->simulateStatusChange(WFMReachabilityManager::StatusReachableViaWWAN);
    plat::test::runPending();
    const auto all = recorders();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto calls = all[i]->callsOf("onNetworkChange");
        ASSERT_EQ(calls.size(), before[i] + 1) << *all[i]->getId();
        EXPECT_EQ(calls.back().argument, plat::Value::dictionary({{"KEY_NETWORK_CHANGE_PARAM", 1}}));
    }
}

TEST_F(AppDelegateTests, TheSignInTriggerCallsEveryLogInEvent) {
    const auto delegate = launch();
    delegate->systemEventComponent()->sentLoginEvent({}, {{"UCCLoginUserKey", 42}});
    for (const auto& recorder : recorders()) {
        const auto calls = recorder->callsOf("logInEvent");
        ASSERT_EQ(calls.size(), 1u) << *recorder->getId();
        EXPECT_EQ(calls[0].argument, plat::Value::dictionary({{"UCCLoginUserKey", 42}}));
    }
}

TEST_F(AppDelegateTests, ADeviceTokenIsStoredWithoutBracketsAndAnnounced) {
    const auto delegate = launch();
    plat::Application::shared().simulateDeviceToken(
        plat::Data{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f, 0x60, 0x71, 0x82, 0x93});
    EXPECT_EQ(plat::UserDefaults::standard()->stringForKey(AppDelegate::kApnsTokenKey), "0a1b2c3d 4e5f6071 8293");
}

TEST_F(AppDelegateTests, FetchCompletionsNoComponentTakesAreAnsweredWithNoData) {
    launch();
    auto& app = plat::Application::shared();
    std::vector<plat::BackgroundFetchResult> answers;
    app.delegate()->applicationPerformFetchWithCompletionHandler(
        app, [&](plat::BackgroundFetchResult result) { answers.push_back(result); });
    app.delegate()->applicationDidReceiveRemoteNotificationFetchCompletionHandler(
        app, {}, [&](plat::BackgroundFetchResult result) { answers.push_back(result); });
    std::vector<bool> shortcut;
    app.delegate()->applicationPerformActionForShortcutItem(app, {"open", "Open", {}},
                                                            [&](bool handled) { shortcut.push_back(handled); });
    EXPECT_EQ(answers, (std::vector<plat::BackgroundFetchResult>{plat::BackgroundFetchResult::NoData,
                                                                 plat::BackgroundFetchResult::NoData}));
    EXPECT_EQ(shortcut, std::vector<bool>{false});
}

TEST_F(AppDelegateTests, AnUncaughtExceptionLeavesOneErrorRecordWithNameReasonAndStack) {
    launch();
    try {
        throw plat::Exception(plat::kRangeException, "index 5 beyond bounds [0 .. 2]");
    } catch (...) {
        AppDelegate::logUncaughtException(std::current_exception());
    }
    const auto records = errorRecordsContaining("异常名称：NSRangeException");
    ASSERT_EQ(records.size(), 1u) << logText();
    EXPECT_NE(records[0].find("\n异常原因：index 5 beyond bounds [0 .. 2]\n异常堆栈信息：\n("), std::string::npos)
        << records[0];
    EXPECT_TRUE(std::regex_search(records[0], std::regex(R"(\n    "0 +AppShell_tests +0x[0-9a-f]+ )"))) << records[0];

    try {
        throw std::out_of_range("vector index");
    } catch (...) {
        AppDelegate::logUncaughtException(std::current_exception());
    }
    EXPECT_EQ(errorRecordsContaining("异常名称：std::out_of_range\n异常原因：vector index\n").size(), 1u);
}

// Debug records on for the rest of the test, through the level file.
void enableDebugRecords() {
    ASSERT_TRUE(plat::FileManager::writeFile(MUPLog::logPath(), std::string_view(R"({"log_level": 5})")).ok());
    MUPLog::parseLogLevel();
}

std::vector<std::string> startingWith(const std::vector<std::string>& messages, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& message : messages) {
        if (message.starts_with(prefix)) out.push_back(message);
    }
    return out;
}

TEST_F(AppDelegateTests, DebugRecordsOfLaunchReachabilityAndDeviceToken) {
    enableDebugRecords();
    LogCapture log;
    launch();
    EXPECT_TRUE(startingWith(log.debugs(), "启动参数:").empty());
    WFMReachabilityManager::sharedManager()->simulateStatusChange(WFMReachabilityManager::StatusNotReachable);
    plat::test::runPending();
    plat::Application::shared().simulateDeviceToken(plat::Data{0xab, 0xcd});
    const auto debugs = log.debugs();
    EXPECT_EQ(startingWith(debugs, "reachabilityChanged:").back(), "reachabilityChanged:kNotReachable");
    EXPECT_EQ(startingWith(debugs, "Device Token OK:"), std::vector<std::string>{"Device Token OK:abcd"});
}

TEST_F(AppDelegateTests, LaunchOptionsAreLoggedOnce) {
    enableDebugRecords();
    LogCapture log;
    const auto delegate = launch({{"UIApplicationLaunchOptionsURLKey", "kxp://start"}});
    const auto lines = startingWith(log.debugs(), "启动参数:");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("kxp://start"), std::string::npos) << lines[0];
    const auto alpha = component<AppTestRecorderComponent>("com.qj.test.alpha");
    EXPECT_EQ(alpha->callsOf("didFinishLaunching").at(0).argument,
              plat::Value::dictionary({{"UIApplicationLaunchOptionsURLKey", "kxp://start"}}));
}

TEST(AppCrashReport, TextHoldsNameReasonAndTheStackAsAList) {
    EXPECT_EQ(AppDelegate::crashReport("E", "why", {"0 a", "1 b"}),
              "\n异常名称：E\n异常原因：why\n异常堆栈信息：\n(\n    \"0 a\",\n    \"1 b\"\n)");
}

}  // namespace

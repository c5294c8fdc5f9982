#include "UiTestSupport.h"

#include "plat/AlertController.h"
#include "plat/ClassRegistry.h"
#include "plat/Label.h"
#include "plat/NotificationCenter.h"
#include "plat/UIClasses.h"

using namespace plat;
using namespace plat::uitest;

namespace {

class RecordingDelegate : public ApplicationDelegate {
public:
    std::vector<std::string> calls;
    bool applicationDidFinishLaunchingWithOptions(Application& app, const Dictionary& options) override {
        calls.push_back("launch");
        app.setApplicationIconBadgeNumber(0);
        app.registerUserNotificationSettings(
            {UserNotificationType::Alert | UserNotificationType::Badge | UserNotificationType::Sound, {}});
        return true;
    }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
    void applicationDidRegisterUserNotificationSettings(Application& app, const UserNotificationSettings& s) override {
        calls.push_back("settings " + std::to_string(s.types));
        app.registerForRemoteNotifications();
    }
    void applicationDidReceiveRemoteNotification(Application& app, const Dictionary&) override {
        app.setApplicationIconBadgeNumber(
            app.applicationState() == ApplicationState::Active ? 0 : app.applicationIconBadgeNumber() + 1);
    }
    bool applicationHandleOpenURL(Application&, const std::string& url) override {
        calls.push_back("open " + url);
        return true;
    }
};

}  // namespace

TEST_F(UiTest, ApplicationLifecycleBadgeAndNotifications) {
    auto& app = Application::shared();
    auto delegate = std::make_shared<RecordingDelegate>();
    app.setDelegate(delegate);
    std::vector<std::string> posted;
    auto& center = NotificationCenter::defaultCenter();
    auto token = center.addObserver(kApplicationDidEnterBackgroundNotification, nullptr,
                                    [&](const Notification& n) { posted.push_back(n.name); });
    EXPECT_TRUE(app.simulateLaunch());
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    test::runPending();  // the settings callback comes on a later turn
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    ASSERT_TRUE(app.currentUserNotificationSettings());
    EXPECT_EQ(app.currentUserNotificationSettings()->types, 7u);

    app.simulateEnterBackground();
    for (int i = 0; i < 3; ++i) app.simulateRemoteNotification({});
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
    app.simulateEnterForeground();
    app.simulateRemoteNotification({});
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    app.simulateOpenURL("weftmill://open?id=1");
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"launch", "active", "settings 7", "resign", "background",
                                                         "foreground", "active", "open weftmill://open?id=1"}));
    EXPECT_EQ(posted, std::vector<std::string>{kApplicationDidEnterBackgroundNotification});
    center.removeObserver(token);

    // Opening URLs is recorded; unknown schemes are refused.
    EXPECT_TRUE(app.openURL("https://example.org/a"));
    EXPECT_FALSE(app.openURL("weixin://pay"));
    app.setOpenableSchemes({"weixin"});
    EXPECT_TRUE(app.canOpenURL("weixin://pay"));
    EXPECT_EQ(app.openedURLs(), std::vector<std::string>{"https://example.org/a"});
}

TEST_F(UiTest, WindowsKeyWindowAndLevels) {
    auto& app = Application::shared();
    auto main = std::make_shared<Window>();
    auto alert = std::make_shared<Window>();
    alert->setWindowLevel(WindowLevel::Alert);
    EXPECT_TRUE(app.windows().empty()) << "hidden windows are not listed";
    alert->makeKeyAndVisible();
    main->makeKeyAndVisible();
    EXPECT_EQ(app.keyWindow(), main);
    EXPECT_TRUE(main->isKeyWindow());
    EXPECT_EQ(app.windows(), (std::vector<std::shared_ptr<Window>>{main, alert})) << "ordered by level";
    main->setHidden(true);
    EXPECT_EQ(app.keyWindow(), nullptr);
    EXPECT_EQ(app.windows().size(), 1u);
    alert.reset();
    EXPECT_TRUE(app.windows().empty());
    EXPECT_EQ(Screen::mainScreen()->bounds(), Rect(0, 0, 320, 568));
    EXPECT_EQ(Screen::mainScreen()->currentModeSize(), Size(640, 1136));
    EXPECT_EQ(Screen::mainScreen()->applicationFrame(), Rect(0, 20, 320, 548));
}

TEST_F(UiTest, UIClassesByPlatformName) {
    registerUIClasses();
    auto& r = ClassRegistry::shared();
    auto label = r.createAs<Label>("UILabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->className(), "UILabel");
    EXPECT_TRUE(label->isKindOf("UIView"));
    EXPECT_FALSE(label->isKindOf("UIControl"));
    EXPECT_TRUE(r.setValueForKey(*label, "text", Value("hi")));
    EXPECT_EQ(label->text(), "hi");
    EXPECT_EQ(r.valueForKey(*label, "frame").asString(), "{{0, 0}, {0, 0}}");
    EXPECT_TRUE(r.hasClass("UIAlertController"));
    EXPECT_TRUE(r.createAs<AlertController>("UIAlertController"));
    EXPECT_EQ(r.create("UIResponder"), nullptr) << "abstract";
    EXPECT_TRUE(r.isSubclassOf("UINavigationController", "UIViewController"));
}

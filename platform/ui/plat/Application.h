#pragma once
// The application object: its state and delegate, the icon badge, URL
// opening, notification registration, the status bar, its windows and the
// key window. Headless, things that would reach the system (opening a URL,
// registering for notifications) are recorded for tests to read, and
// `simulate...` calls play the system's side (launch, background, push).
//
// One instance per process (`shared()`), replaceable by a subclass before
// launch (`setShared`) and resettable for tests (`resetShared`). Main thread only.

#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/NotificationNames.h"
#include "plat/Responder.h"
#include "plat/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class Application;
class Window;

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };
enum class StatusBarStyle { Default = 0, LightContent = 1 };
enum class InterfaceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4
};

/// Orientation mask bits (values as the platform numbers them).
namespace InterfaceOrientationMask {
inline constexpr unsigned Portrait = 1 << 1;
inline constexpr unsigned LandscapeLeft = 1 << 4;
inline constexpr unsigned LandscapeRight = 1 << 3;
inline constexpr unsigned PortraitUpsideDown = 1 << 2;
inline constexpr unsigned Landscape = LandscapeLeft | LandscapeRight;
inline constexpr unsigned All = Portrait | Landscape | PortraitUpsideDown;
inline constexpr unsigned AllButUpsideDown = Portrait | Landscape;
}  // namespace InterfaceOrientationMask

/// User notification type bits.
namespace UserNotificationType {
inline constexpr unsigned None = 0;
inline constexpr unsigned Badge = 1;
inline constexpr unsigned Sound = 2;
inline constexpr unsigned Alert = 4;
}  // namespace UserNotificationType

enum class BackgroundFetchResult { NewData = 0, NoData = 1, Failed = 2 };

struct UserNotificationSettings {
    unsigned types = UserNotificationType::None;
    std::vector<std::string> categories;
};

struct LocalNotification {
    double fireDate = 0;
    std::string alertBody;
    std::string soundName;
    long applicationIconBadgeNumber = 0;
    Dictionary userInfo;
};

struct ShortcutItem {
    std::string type;
    std::string localizedTitle;
    Dictionary userInfo;
};

/// The application delegate: every callback has the platform's default.
class ApplicationDelegate : public Responder {
public:
    virtual bool applicationDidFinishLaunchingWithOptions(Application& app, const Dictionary& options) { return true; }
    virtual void applicationWillResignActive(Application& app) {}
    virtual void applicationDidBecomeActive(Application& app) {}
    virtual void applicationWillEnterForeground(Application& app) {}
    virtual void applicationDidEnterBackground(Application& app) {}
    virtual void applicationWillTerminate(Application& app) {}
    virtual void applicationDidReceiveMemoryWarning(Application& app) {}
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application& app, const Data& token) {}
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application& app, const Error& error) {}
    virtual void applicationDidRegisterUserNotificationSettings(Application& app,
                                                                const UserNotificationSettings& settings) {}
    virtual void applicationDidReceiveRemoteNotification(Application& app, const Dictionary& userInfo) {}
    virtual void applicationDidReceiveRemoteNotificationFetchCompletionHandler(
        Application& app, const Dictionary& userInfo, std::function<void(BackgroundFetchResult)> completion) {
        applicationDidReceiveRemoteNotification(app, userInfo);
        if (completion) completion(BackgroundFetchResult::NoData);
    }
    virtual void applicationDidReceiveLocalNotification(Application& app, const LocalNotification& notification) {}
    virtual bool applicationHandleOpenURL(Application& app, const std::string& url) { return false; }
    virtual bool applicationOpenURLSourceApplicationAnnotation(Application& app, const std::string& url,
                                                               const std::string& sourceApplication,
                                                               const Value& annotation) {
        return applicationHandleOpenURL(app, url);
    }
    virtual void applicationPerformFetchWithCompletionHandler(Application& app,
                                                              std::function<void(BackgroundFetchResult)> completion) {
        if (completion) completion(BackgroundFetchResult::NoData);
    }
    virtual void applicationPerformActionForShortcutItem(Application& app, const ShortcutItem& item,
                                                         std::function<void(bool)> completion) {
        if (completion) completion(false);
    }
    /// Orientations for a window; nothing lets the application decide.
    virtual std::optional<unsigned> applicationSupportedInterfaceOrientationsForWindow(Application& app,
                                                                                       Window* window) {
        return std::nullopt;
    }
    /// The delegate's window, when it keeps one.
    virtual std::shared_ptr<Window> window() const { return nullptr; }
};

class Application : public Responder {
public:
    static Application& shared();
    /// Installs a subclass instance as the shared application (before launch).
    static void setShared(std::shared_ptr<Application> app);
    /// A fresh default application (for tests).
    static void resetShared();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }
    ApplicationState applicationState() const { return state_; }

    long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long n) { badge_ = n; }

    // URLs.
    /// Records the URL; answers whether a scheme was registered as openable.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    /// Tests declare which schemes other applications would answer.
    void setOpenableSchemes(std::vector<std::string> schemes) { openableSchemes_ = std::move(schemes); }

    // Notifications.
    void registerUserNotificationSettings(const UserNotificationSettings& settings);
    std::optional<UserNotificationSettings> currentUserNotificationSettings() const { return settings_; }
    void registerForRemoteNotifications();
    void registerForRemoteNotificationTypes(unsigned types);
    bool isRegisteredForRemoteNotifications() const { return remoteRegistered_; }
    unsigned registeredRemoteNotificationTypes() const { return remoteTypes_; }
    void scheduleLocalNotification(const LocalNotification& n) { localNotifications_.push_back(n); }
    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return localNotifications_; }
    void cancelAllLocalNotifications() { localNotifications_.clear(); }
    /// Whether the application answers a selector (optional platform features).
    virtual bool respondsToRegisterUserNotificationSettings() const { return true; }

    // Status bar.
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle s, bool animated = false) { statusBarStyle_ = s; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool h, bool animated = false) { statusBarHidden_ = h; }
    InterfaceOrientation statusBarOrientation() const { return statusBarOrientation_; }
    void setStatusBarOrientation(InterfaceOrientation o, bool animated = false) { statusBarOrientation_ = o; }
    bool isNetworkActivityIndicatorVisible() const { return networkIndicator_; }
    void setNetworkActivityIndicatorVisible(bool v) { networkIndicator_ = v; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool d) { idleTimerDisabled_ = d; }
    void beginIgnoringInteractionEvents() { ++ignoring_; }
    void endIgnoringInteractionEvents() {
        if (ignoring_ > 0) --ignoring_;
    }
    bool isIgnoringInteractionEvents() const { return ignoring_ > 0; }

    // Windows.
    /// Visible windows, ordered by level and then by when they were shown.
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const;
    /// The window the application's own overlays go to: the key window, else
    /// the first window of the window list, else null.
    std::shared_ptr<Window> keyWindowOrFirstWindow() const;
    virtual unsigned supportedInterfaceOrientationsForWindow(Window* window);

    /// Sends an action up the responder chain from `sender` (or the key window's first responder).
    bool sendAction(const std::function<bool(Responder&)>& action, Responder* from);

    // The system's side, for the entry point and tests.
    /// didFinishLaunching, then becoming active; answers the delegate's answer.
    bool simulateLaunch(const Dictionary& options = {});
    void simulateResignActive();
    void simulateBecomeActive();
    void simulateEnterBackground();
    void simulateEnterForeground();
    void simulateTerminate();
    void simulateMemoryWarning();
    void simulateRemoteNotification(const Dictionary& userInfo);
    void simulateDeviceToken(const Data& token);
    void simulateOpenURL(const std::string& url, const std::string& sourceApplication = {});

    // Window bookkeeping (called by Window).
    void windowVisibilityChanged(Window* window, bool visible);
    void setKeyWindow(Window* window);
    void windowGone(Window* window);

    Responder* nextResponder() const override { return delegate_.get(); }

    Application();

private:
    void post(const char* name);

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    long badge_ = 0;
    std::vector<std::string> openedURLs_;
    std::vector<std::string> openableSchemes_;
    std::optional<UserNotificationSettings> settings_;
    bool remoteRegistered_ = false;
    unsigned remoteTypes_ = 0;
    std::vector<LocalNotification> localNotifications_;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    InterfaceOrientation statusBarOrientation_ = InterfaceOrientation::Portrait;
    bool networkIndicator_ = false;
    bool idleTimerDisabled_ = false;
    int ignoring_ = 0;
    struct WindowEntry {
        Window* window;
        std::weak_ptr<Object> ref;
        long order;
    };
    std::vector<WindowEntry> windows_;
    Window* key_ = nullptr;
    std::weak_ptr<Object> keyRef_;
    long nextOrder_ = 0;
};

}  // namespace plat

#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "plat/Application.h"
#include "plat/Window.h"

class WFMSystemEventCom;

// The application delegate: starts the start-up timings, installs the crash
// logger, watches network reachability (the framework's monitor and the HTTP
// client's), asks the component framework to build itself, starts the
// content service's log upload (its shipped settings, then its environment
// object and recorder), shows the launch page, registers for user notifications,
// and hands every callback to the system-event component, which turns it
// into a framework event.
//
// The crash logger is the process's terminate handler while the delegate
// runs: it writes the uncaught exception's name, reason and call stack as one
// error record, flushes the log to disk and aborts. The handler installed
// before it is kept and put back when the application terminates.
//
// Main thread only, as the platform calls it.
class AppDelegate : public plat::ApplicationDelegate {
public:
    static constexpr const char* kApnsTokenKey = "GLOBAL_APNS_TOKEN";
    static constexpr const char* kRegisterRemoteNotificationEvent = "app_register_remote_notification";
    static constexpr const char* kDefaultSystemVersion = "9.0";

    AppDelegate() = default;

    // Delegate callbacks.
    bool applicationDidFinishLaunchingWithOptions(plat::Application& app, const plat::Dictionary& options) override;
    void applicationWillResignActive(plat::Application& app) override;
    void applicationDidBecomeActive(plat::Application& app) override;
    void applicationWillEnterForeground(plat::Application& app) override;
    void applicationWillTerminate(plat::Application& app) override;
    void applicationDidEnterBackground(plat::Application& app) override;
    void applicationDidReceiveMemoryWarning(plat::Application& app) override;
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(plat::Application& app,
                                                                     const plat::Data& token) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(plat::Application& app,
                                                                     const plat::Error& error) override;
    void applicationDidRegisterUserNotificationSettings(plat::Application& app,
                                                        const plat::UserNotificationSettings& settings) override;
    void applicationDidReceiveRemoteNotification(plat::Application& app, const plat::Dictionary& userInfo) override;
    void applicationDidReceiveRemoteNotificationFetchCompletionHandler(
        plat::Application& app, const plat::Dictionary& userInfo,
        std::function<void(plat::BackgroundFetchResult)> completion) override;
    void applicationDidReceiveLocalNotification(plat::Application& app,
                                                const plat::LocalNotification& notification) override;
    bool applicationHandleOpenURL(plat::Application& app, const std::string& url) override;
    bool applicationOpenURLSourceApplicationAnnotation(plat::Application& app, const std::string& url,
                                                       const std::string& sourceApplication,
                                                       const plat::Value& annotation) override;
    void applicationPerformFetchWithCompletionHandler(
        plat::Application& app, std::function<void(plat::BackgroundFetchResult)> completion) override;
    void applicationPerformActionForShortcutItem(plat::Application& app, const plat::ShortcutItem& item,
                                                 std::function<void(bool)> completion) override;

    std::shared_ptr<plat::Window> window() const override { return window_; }
    void setWindow(std::shared_ptr<plat::Window> window) { window_ = std::move(window); }
    std::shared_ptr<plat::Window> getCurrentWindow() const { return window_; }
    bool isBackground() const { return isBackground_; }
    void setIsBackground(bool background) { isBackground_ = background; }
    std::uint64_t iBadgeNumber() const { return iBadgeNumber_; }
    std::shared_ptr<WFMSystemEventCom> systemEventComponent() const { return systemEventComponent_.lock(); }
    std::terminate_handler uncaughtExceptionHandler() const { return uncaughtExceptionHandler_; }

    // The system version the notification registration reads ("9.0" unless set).
    const std::string& systemVersion() const { return systemVersion_; }
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }

    // The crash logger's text for an exception.
    static std::string crashReport(const std::string& name, const std::string& reason,
                                   const std::vector<std::string>& callStackSymbols);
    // Writes the crash report of `exception` at error level and waits until
    // it is on disk. A plat::Exception gives its name, reason and the stack
    // where it was made; another std::exception its type and what(); the
    // stack is then the current one.
    static void logUncaughtException(const std::exception_ptr& exception);
    // The terminate handler: logs the current exception, then aborts.
    [[noreturn]] static void crashLogger();

private:
    void registerUserNotifications(plat::Application& app);

    std::shared_ptr<plat::Window> window_;
    bool isBackground_ = false;
    std::uint64_t iBadgeNumber_ = 0;
    std::weak_ptr<WFMSystemEventCom> systemEventComponent_;
    std::terminate_handler uncaughtExceptionHandler_ = nullptr;
    std::string systemVersion_ = kDefaultSystemVersion;
};

#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "plat/Application.h"
#include "plat/Error.h"
#include "plat/Value.h"

// The application-delegate operations a component may implement to hear the
// process-level happenings that the system-event component forwards as
// events. Each event is named by the operation's platform selector (the
// constants below); its parameters hold the ordered argument list under
// "application".
//
// Operations that answer a BOOL answer std::nullopt when the component does
// not implement them; only implemented answers are collected. Arguments that
// the platform passes by reference (errors, settings, notification records,
// completion callbacks) arrive as the raw pointer their box holds, null when
// the argument was missing.
//
// The operations run on the thread of the trigger (the main thread when the
// application delegate forwards them).
class WFMApplicationDelegate {
public:
    using FetchCompletionHandler = std::function<void(plat::BackgroundFetchResult)>;
    using ShortcutCompletionHandler = std::function<void(bool)>;

    static constexpr const char* kDidFinishLaunchingWithOptions = "application:didFinishLaunchingWithOptions:";
    static constexpr const char* kWillResignActive = "applicationWillResignActive:";
    static constexpr const char* kDidBecomeActive = "applicationDidBecomeActive:";
    static constexpr const char* kWillEnterForeground = "applicationWillEnterForeground:";
    static constexpr const char* kWillTerminate = "applicationWillTerminate:";
    static constexpr const char* kDidEnterBackground = "applicationDidEnterBackground:";
    static constexpr const char* kDidRegisterForRemoteNotificationsWithDeviceToken =
        "application:didRegisterForRemoteNotificationsWithDeviceToken:";
    static constexpr const char* kDidFailToRegisterForRemoteNotificationsWithError =
        "application:didFailToRegisterForRemoteNotificationsWithError:";
    static constexpr const char* kDidRegisterUserNotificationSettings =
        "application:didRegisterUserNotificationSettings:";
    static constexpr const char* kDidReceiveRemoteNotification = "application:didReceiveRemoteNotification:";
    static constexpr const char* kDidReceiveLocalNotification = "application:didReceiveLocalNotification:";
    static constexpr const char* kDidReceiveMemoryWarning = "applicationDidReceiveMemoryWarning:";
    static constexpr const char* kOpenURLSourceApplicationAnnotation =
        "application:openURL:sourceApplication:annotation:";
    static constexpr const char* kHandleOpenURL = "application:handleOpenURL:";
    static constexpr const char* kDidReceiveRemoteNotificationFetchCompletionHandler =
        "application:didReceiveRemoteNotification:fetchCompletionHandler:";
    static constexpr const char* kPerformFetchWithCompletionHandler = "application:performFetchWithCompletionHandler:";
    static constexpr const char* kPerformActionForShortcutItemCompletionHandler =
        "application:performActionForShortcutItem:completionHandler:";

    virtual ~WFMApplicationDelegate() = default;

    virtual std::optional<bool> applicationDidFinishLaunchingWithOptions(plat::Application* application,
                                                                         const plat::Value& launchOptions) {
        return std::nullopt;
    }
    virtual void applicationWillResignActive(plat::Application* application) {}
    virtual void applicationDidBecomeActive(plat::Application* application) {}
    virtual void applicationWillEnterForeground(plat::Application* application) {}
    virtual void applicationWillTerminate(plat::Application* application) {}
    virtual void applicationDidEnterBackground(plat::Application* application) {}
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(plat::Application* application,
                                                                             const plat::Value& deviceToken) {}
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(plat::Application* application,
                                                                             const plat::Error* error) {}
    virtual void applicationDidRegisterUserNotificationSettings(plat::Application* application,
                                                                const plat::UserNotificationSettings* settings) {}
    virtual void applicationDidReceiveRemoteNotification(plat::Application* application, const plat::Value& userInfo) {}
    virtual void applicationDidReceiveLocalNotification(plat::Application* application,
                                                        const plat::LocalNotification* notification) {}
    virtual void applicationDidReceiveMemoryWarning(plat::Application* application) {}
    virtual std::optional<bool> applicationOpenURLSourceApplicationAnnotation(plat::Application* application,
                                                                              const plat::Value& url,
                                                                              const plat::Value& sourceApplication,
                                                                              const plat::Value& annotation) {
        return std::nullopt;
    }
    virtual std::optional<bool> applicationHandleOpenURL(plat::Application* application, const plat::Value& url) {
        return std::nullopt;
    }
    virtual void applicationDidReceiveRemoteNotificationFetchCompletionHandler(
        plat::Application* application, const plat::Value& userInfo, const FetchCompletionHandler* completion) {}
    virtual void applicationPerformFetchWithCompletionHandler(plat::Application* application,
                                                              const FetchCompletionHandler* completion) {}
    virtual void applicationPerformActionForShortcutItem(plat::Application* application,
                                                         const plat::ShortcutItem* shortcutItem,
                                                         const ShortcutCompletionHandler* completion) {}

    // Whether `name` is one of the selectors above.
    static bool isApplicationOperation(std::string_view name);

    // Calls the operation named `name` on `target` with the argument list:
    // element i is argument i; a null marker (or a missing element) is none,
    // a WFMValueBox passes the raw pointer it holds, anything else passes
    // unchanged. Answers nothing for an unknown name or an operation that
    // answers no BOOL, else the BOOL answer (itself nothing when the target
    // does not implement the operation).
    static std::optional<bool> perform(WFMApplicationDelegate& target, std::string_view name,
                                       const plat::Array& arguments);
};

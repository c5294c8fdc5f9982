#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "WFMKit/WFMComponentBase.h"

// The framework's built-in component that turns process-level happenings
// into framework events: every application-delegate callback (forwarded by
// the application delegate), changes of network reachability, and the
// sign-in and sign-out of a user. Registered by the factory as
// "ID_WEFTMILL_SYSTEM_EVENT_COM", after the configured components.
//
// A forwarded callback becomes the event named by the platform selector
// (WFMApplicationDelegate's constants) with {"application": the ordered
// argument list}: a missing argument is the null marker, a reference
// argument or completion callback a WFMValueBox. The three callbacks with an
// answer answer YES when every implementing component answered YES (YES
// when none implements it).
//
// A completion callback that no component keeps is called when the event
// is over: background fetches with "no data", shortcut actions with NO.
//
// Main thread for the forwarding operations; the sign-in and sign-out
// triggers run on the caller's thread.
class WFMSystemEventCom : public WFMComponentBase {
public:
    static constexpr const char* kLoginUserKey = "UCCLoginUserKey";

    // Starts watching reachability.
    void afterInit() override;

    // Fires "KEY_ADAPTER_LONIN_EVENT" / "KEY_ADAPTER_LONIN_OUT_EVENT" with the
    // caller's parameters through the synchronous trigger.
    void sentLoginEvent(const plat::Value& caller, const plat::Dictionary& param);
    void sentLogoutEvent(const plat::Value& caller, const plat::Dictionary& param);

    // The selector with every "setApplication" replaced by "application";
    // none for an empty selector.
    static std::optional<std::string> realMethodWithSelector(std::string_view selector);
    // YES when every element's BOOL value is YES, also for an empty or missing array.
    static bool boolReturnFromArray(const plat::Value& answers);

    // Forwarding operations, one per application-delegate callback.
    bool setApplicationDidFinishLaunchingWithOptions(plat::Application* application,
                                                     const std::optional<plat::Dictionary>& launchOptions);
    void setApplicationWillResignActive(plat::Application* application);
    void setApplicationDidBecomeActive(plat::Application* application);
    void setApplicationWillEnterForeground(plat::Application* application);
    void setApplicationWillTerminate(plat::Application* application);
    void setApplicationDidEnterBackground(plat::Application* application);
    void setApplicationDidRegisterForRemoteNotificationsWithDeviceToken(plat::Application* application,
                                                                        const plat::Data& deviceToken);
    void setApplicationDidFailToRegisterForRemoteNotificationsWithError(plat::Application* application,
                                                                        const plat::Error& error);
    void setApplicationDidRegisterUserNotificationSettings(plat::Application* application,
                                                           const plat::UserNotificationSettings& settings);
    void setApplicationDidReceiveRemoteNotification(plat::Application* application, const plat::Dictionary& userInfo);
    void setApplicationDidReceiveLocalNotification(plat::Application* application,
                                                   const plat::LocalNotification& notification);
    void setApplicationDidReceiveMemoryWarning(plat::Application* application);
    bool setApplicationOpenURLSourceApplicationAnnotation(plat::Application* application, const std::string& url,
                                                          const std::optional<std::string>& sourceApplication,
                                                          const plat::Value& annotation);
    bool setApplicationHandleOpenURL(plat::Application* application, const std::string& url);
    void setApplicationDidReceiveRemoteNotificationFetchCompletionHandler(plat::Application* application,
                                                                          const plat::Dictionary& userInfo,
                                                                          FetchCompletionHandler completion);
    void setApplicationPerformFetchWithCompletionHandler(plat::Application* application,
                                                         FetchCompletionHandler completion);
    void setApplicationPerformActionForShortcutItem(plat::Application* application, const plat::ShortcutItem& item,
                                                    ShortcutCompletionHandler completion);

private:
    // Fires the event of `selector` with the argument list; answers the
    // synchronous trigger's results.
    plat::Value forward(std::string_view selector, plat::Array arguments);
};

#include "WFMKit/WFMSystemEventCom.h"

#include <atomic>
#include <tuple>

#include "MUPFoundation/NSObject+MUPNotificationController.h"
#include "WFMKit/WFMComponentManager.h"
#include "WFMKit/WFMReachabilityManager.h"
#include "WFMKit/WFMValueBox.h"
#include "WFMKit/WFMWeftmill.h"

namespace {

// Calls a completion callback at most once; when nobody called it by the
// time the last holder lets go, calls it with the fallback answer.
template <class... Args>
class CompletionOnce {
public:
    CompletionOnce(std::function<void(Args...)> completion, Args... fallback)
        : completion_(std::move(completion)), fallback_(fallback...) {}
    ~CompletionOnce() {
        if (!called_.exchange(true) && completion_) {
            std::apply(completion_, fallback_);
        }
    }
    CompletionOnce(const CompletionOnce&) = delete;
    CompletionOnce& operator=(const CompletionOnce&) = delete;

    void call(Args... args) {
        if (!called_.exchange(true) && completion_) {
            completion_(args...);
        }
    }

    // A callback sharing this guard.
    static std::function<void(Args...)> wrap(std::function<void(Args...)> completion, Args... fallback) {
        if (!completion) {
            return {};
        }
        auto guard = std::make_shared<CompletionOnce>(std::move(completion), fallback...);
        return [guard](Args... args) { guard->call(args...); };
    }

private:
    std::function<void(Args...)> completion_;
    std::tuple<Args...> fallback_;
    std::atomic<bool> called_{false};
};

plat::Value applicationValue(plat::Application* application) {
    return application ? plat::Value(application->shared_from_this()) : plat::Value::null();
}

template <class T>
plat::Value boxedValue(T value) {
    return plat::Value(WFMValueBox::box(std::move(value)));
}

template <class F>
plat::Value boxedCompletion(F completion) {
    return completion ? boxedValue(std::move(completion)) : plat::Value::null();
}

}  // namespace

void WFMSystemEventCom::afterInit() {
    const auto reachability = WFMReachabilityManager::sharedManager();
    notificationController(*this)->observeNotification(
        WFMReachabilityManager::kDidChangeNotification, reachability, [](const plat::Notification& notification) {
            const plat::Value& status = notification.userInfo[WFMReachabilityManager::kStatusKey];
            if (!status.isNumber()) {
                return;
            }
            WFMWeftmill::instance()->triggerEvent(plat::Value(), WFMComponentManager::kNetworkChangeEvent,
                                                  plat::Dictionary{{WFMComponentManager::kNetworkChangeParam, status}});
        });
    reachability->startMonitoring();
}

void WFMSystemEventCom::sentLoginEvent(const plat::Value& caller, const plat::Dictionary& param) {
    (void)triggerEventSync(caller, WFMComponentManager::kLoginEvent, param);
}

void WFMSystemEventCom::sentLogoutEvent(const plat::Value& caller, const plat::Dictionary& param) {
    (void)triggerEventSync(caller, WFMComponentManager::kLogoutEvent, param);
}

std::optional<std::string> WFMSystemEventCom::realMethodWithSelector(std::string_view selector) {
    if (selector.empty()) {
        return std::nullopt;
    }
    constexpr std::string_view kFrom = "setApplication";
    constexpr std::string_view kTo = "application";
    std::string name(selector);
    for (std::size_t at = name.find(kFrom); at != std::string::npos; at = name.find(kFrom, at + kTo.size())) {
        name.replace(at, kFrom.size(), kTo);
    }
    return name;
}

bool WFMSystemEventCom::boolReturnFromArray(const plat::Value& answers) {
    const plat::Array* list = answers.getArray();
    if (!list) {
        return true;
    }
    for (const auto& answer : *list) {
        if (!answer.asBool()) {
            return false;
        }
    }
    return true;
}

plat::Value WFMSystemEventCom::forward(std::string_view selector, plat::Array arguments) {
    const auto eventName = realMethodWithSelector(selector);
    return triggerEventSync(
        plat::Value(), eventName.value_or(""),
        plat::Dictionary{{WFMComponentManager::kApplicationArgumentsKey, plat::Value(std::move(arguments))}});
}

// ---- Forwarding operations ---------------------------------------------------------

bool WFMSystemEventCom::setApplicationDidFinishLaunchingWithOptions(
    plat::Application* application, const std::optional<plat::Dictionary>& launchOptions) {
    return boolReturnFromArray(
        forward("setApplication:didFinishLaunchingWithOptions:",
                {applicationValue(application), launchOptions ? plat::Value(*launchOptions) : plat::Value::null()}));
}

void WFMSystemEventCom::setApplicationWillResignActive(plat::Application* application) {
    forward("setApplicationWillResignActive:", {applicationValue(application)});
}

void WFMSystemEventCom::setApplicationDidBecomeActive(plat::Application* application) {
    forward("setApplicationDidBecomeActive:", {applicationValue(application)});
}

void WFMSystemEventCom::setApplicationWillEnterForeground(plat::Application* application) {
    forward("setApplicationWillEnterForeground:", {applicationValue(application)});
}

void WFMSystemEventCom::setApplicationWillTerminate(plat::Application* application) {
    forward("setApplicationWillTerminate:", {applicationValue(application)});
}

void WFMSystemEventCom::setApplicationDidEnterBackground(plat::Application* application) {
    forward("setApplicationDidEnterBackground:", {applicationValue(application)});
}

void WFMSystemEventCom::setApplicationDidRegisterForRemoteNotificationsWithDeviceToken(plat::Application* application,
                                                                                       const plat::Data& deviceToken) {
    forward("setApplication:didRegisterForRemoteNotificationsWithDeviceToken:",
            {applicationValue(application), plat::Value(deviceToken)});
}

void WFMSystemEventCom::setApplicationDidFailToRegisterForRemoteNotificationsWithError(plat::Application* application,
                                                                                       const plat::Error& error) {
    forward("setApplication:didFailToRegisterForRemoteNotificationsWithError:",
            {applicationValue(application), boxedValue(error)});
}

void WFMSystemEventCom::setApplicationDidRegisterUserNotificationSettings(
    plat::Application* application, const plat::UserNotificationSettings& settings) {
    forward("setApplication:didRegisterUserNotificationSettings:",
            {applicationValue(application), boxedValue(settings)});
}

void WFMSystemEventCom::setApplicationDidReceiveRemoteNotification(plat::Application* application,
                                                                   const plat::Dictionary& userInfo) {
    forward("setApplication:didReceiveRemoteNotification:", {applicationValue(application), plat::Value(userInfo)});
}

void WFMSystemEventCom::setApplicationDidReceiveLocalNotification(plat::Application* application,
                                                                  const plat::LocalNotification& notification) {
    forward("setApplication:didReceiveLocalNotification:", {applicationValue(application), boxedValue(notification)});
}

void WFMSystemEventCom::setApplicationDidReceiveMemoryWarning(plat::Application* application) {
    forward("setApplicationDidReceiveMemoryWarning:", {applicationValue(application)});
}

bool WFMSystemEventCom::setApplicationOpenURLSourceApplicationAnnotation(
    plat::Application* application, const std::string& url, const std::optional<std::string>& sourceApplication,
    const plat::Value& annotation) {
    return boolReturnFromArray(forward("setApplication:openURL:sourceApplication:annotation:",
                                       {applicationValue(application), plat::Value(url),
                                        sourceApplication ? plat::Value(*sourceApplication) : plat::Value::null(),
                                        annotation.isNil() ? plat::Value::null() : annotation}));
}

bool WFMSystemEventCom::setApplicationHandleOpenURL(plat::Application* application, const std::string& url) {
    return boolReturnFromArray(
        forward("setApplication:handleOpenURL:", {applicationValue(application), plat::Value(url)}));
}

void WFMSystemEventCom::setApplicationDidReceiveRemoteNotificationFetchCompletionHandler(
    plat::Application* application, const plat::Dictionary& userInfo, FetchCompletionHandler completion) {
    forward("setApplication:didReceiveRemoteNotification:fetchCompletionHandler:",
            {applicationValue(application), plat::Value(userInfo),
             boxedCompletion(CompletionOnce<plat::BackgroundFetchResult>::wrap(std::move(completion),
                                                                               plat::BackgroundFetchResult::NoData))});
}

void WFMSystemEventCom::setApplicationPerformFetchWithCompletionHandler(plat::Application* application,
                                                                        FetchCompletionHandler completion) {
    forward("setApplication:performFetchWithCompletionHandler:",
            {applicationValue(application), boxedCompletion(CompletionOnce<plat::BackgroundFetchResult>::wrap(
                                                std::move(completion), plat::BackgroundFetchResult::NoData))});
}

void WFMSystemEventCom::setApplicationPerformActionForShortcutItem(plat::Application* application,
                                                                   const plat::ShortcutItem& item,
                                                                   ShortcutCompletionHandler completion) {
    forward("setApplication:performActionForShortcutItem:completionHandler:",
            {applicationValue(application), boxedValue(item),
             boxedCompletion(CompletionOnce<bool>::wrap(std::move(completion), false))});
}

#include "WFMKit/WFMApplicationDelegate.h"

#include <map>

#include "WFMKit/WFMValueBox.h"

namespace {

using Delegate = WFMApplicationDelegate;

// Argument i of an event's list, the null marker read as none.
plat::Value argument(const plat::Array& arguments, std::size_t index) {
    if (index >= arguments.size() || arguments[index].isNull()) {
        return {};
    }
    return arguments[index];
}

plat::Application* application(const plat::Array& arguments) {
    return argument(arguments, 0).asObjectOf<plat::Application>().get();
}

// The raw pointer a boxed argument holds; null for anything else.
template <class T>
const T* boxed(const plat::Array& arguments, std::size_t index) {
    const auto box = WFMValueBox::fromValue(argument(arguments, index));
    return box ? box->pointer<T>() : nullptr;
}

using Invoker = std::optional<bool> (*)(Delegate&, const plat::Array&);

const std::map<std::string, Invoker, std::less<>>& invokers() {
    static const std::map<std::string, Invoker, std::less<>> table = {
        {Delegate::kDidFinishLaunchingWithOptions,
         [](Delegate& d, const plat::Array& a) {
             return std::optional<bool>(d.applicationDidFinishLaunchingWithOptions(application(a), argument(a, 1)));
         }},
        {Delegate::kWillResignActive,
         [](Delegate& d, const plat::Array& a) {
             d.applicationWillResignActive(application(a));
             return std::optional<bool>();
         }},
        {Delegate::kDidBecomeActive,
         [](Delegate& d, const plat::Array& a) {
             d.applicationDidBecomeActive(application(a));
             return std::optional<bool>();
         }},
        {Delegate::kWillEnterForeground,
         [](Delegate& d, const plat::Array& a) {
             d.applicationWillEnterForeground(application(a));
             return std::optional<bool>();
         }},
        {Delegate::kWillTerminate,
         [](Delegate& d, const plat::Array& a) {
             d.applicationWillTerminate(application(a));
             return std::optional<bool>();
         }},
        {Delegate::kDidEnterBackground,
         [](Delegate& d, const plat::Array& a) {
             d.applicationDidEnterBackground(application(a));
             return std::optional<bool>();
         }},
        {Delegate::kDidRegisterForRemoteNotificationsWithDeviceToken,
         [](Delegate& d, const plat::Array& a) {
             d.applicationDidRegisterForRemoteNotificationsWithDeviceToken(application(a), argument(a, 1));
             return std::optional<bool>();
         }},
        {Delegate::kDidFailToRegisterForRemoteNotificationsWithError,
         [](Delegate& d, const plat::Array& a) {
             d.applicationDidFailToRegisterForRemoteNotificationsWithError(application(a), boxed<plat::Error>(a, 1));
             return std::optional<bool>();
         }},
        {Delegate::kDidRegisterUserNotificationSettings,
         [](Delegate& d, const plat::Array& a) {
             d.applicationDidRegisterUserNotificationSettings(application(a),
                                                              boxed<plat::UserNotificationSettings>(a, 1));
             return std::optional<bool>();
         }},
        {Delegate::kDidReceiveRemoteNotification,
         [](Delegate& d, const plat::Array& a) {
             d.applicationDidReceiveRemoteNotification(application(a), argument(a, 1));
             return std::optional<bool>();
         }},
        {Delegate::kDidReceiveLocalNotification,
         [](Delegate& d, const plat::Array& a) {
             d.applicationDidReceiveLocalNotification(application(a), boxed<plat::LocalNotification>(a, 1));
             return std::optional<bool>();
         }},
        {Delegate::kDidReceiveMemoryWarning,
         [](Delegate& d, const plat::Array& a) {
             d.applicationDidReceiveMemoryWarning(application(a));
             return std::optional<bool>();
         }},
        {Delegate::kOpenURLSourceApplicationAnnotation,
         [](Delegate& d, const plat::Array& a) {
             return std::optional<bool>(d.applicationOpenURLSourceApplicationAnnotation(
                 application(a), argument(a, 1), argument(a, 2), argument(a, 3)));
         }},
        {Delegate::kHandleOpenURL,
         [](Delegate& d, const plat::Array& a) {
             return std::optional<bool>(d.applicationHandleOpenURL(application(a), argument(a, 1)));
         }},
        {Delegate::kDidReceiveRemoteNotificationFetchCompletionHandler,
         [](Delegate& d, const plat::Array& a) {
             d.applicationDidReceiveRemoteNotificationFetchCompletionHandler(
                 application(a), argument(a, 1), boxed<Delegate::FetchCompletionHandler>(a, 2));
             return std::optional<bool>();
         }},
        {Delegate::kPerformFetchWithCompletionHandler,
         [](Delegate& d, const plat::Array& a) {
             d.applicationPerformFetchWithCompletionHandler(application(a),
                                                            boxed<Delegate::FetchCompletionHandler>(a, 1));
             return std::optional<bool>();
         }},
        {Delegate::kPerformActionForShortcutItemCompletionHandler,
         [](Delegate& d, const plat::Array& a) {
             d.applicationPerformActionForShortcutItem(application(a), boxed<plat::ShortcutItem>(a, 1),
                                                       boxed<Delegate::ShortcutCompletionHandler>(a, 2));
             return std::optional<bool>();
         }},
    };
    return table;
}

}  // namespace

bool WFMApplicationDelegate::isApplicationOperation(std::string_view name) {
    return invokers().find(name) != invokers().end();
}

std::optional<bool> WFMApplicationDelegate::perform(WFMApplicationDelegate& target, std::string_view name,
                                                    const plat::Array& arguments) {
    const auto found = invokers().find(name);
    if (found == invokers().end()) {
        return std::nullopt;
    }
    return found->second(target, arguments);
}

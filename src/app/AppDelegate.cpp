#include "app/AppDelegate.h"

#include <cstdio>
#include <cstdlib>

#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSExceptionLogUploader.h"
#include "MUPFoundation/NSObject+MUPNotificationController.h"
#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/WFMReachabilityManager.h"
#include "WFMKit/WFMStartupTiming.h"
#include "WFMKit/WFMSystemEventCom.h"
#include "WFMH5/WFMH5AppManager.h"
#include "WFMKit/WFMWeftmill.h"
#include "app/AppBridgeServices.h"
#include "ui-kit/Categories/UIScreen+MUI.h"
#include "plat/Color.h"
#include "plat/DispatchQueue.h"
#include "plat/Exception.h"
#include "plat/Format.h"
#include "plat/Screen.h"
#include "plat/StringUtils.h"
#include "plat/UserDefaults.h"

namespace {

std::string tag(const char* literal) { return plat::format("%@", literal); }

// Writes one console line, as the platform's console logging does.
void consoleLine(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

void reachabilityChanged(const plat::Notification& notification) {
    const plat::Value& status = notification.userInfo[WFMReachabilityManager::kStatusKey];
    switch (status.asInt()) {
        case WFMReachabilityManager::StatusReachableViaWiFi: MUPLogDebug("reachabilityChanged:ReachableViaWiFi"); break;
        case WFMReachabilityManager::StatusReachableViaWWAN:
            MUPLogDebug("reachabilityChanged:kReachableViaWWAN");
            break;
        case WFMReachabilityManager::StatusNotReachable: MUPLogDebug("reachabilityChanged:kNotReachable"); break;
        default: consoleLine("Unkown network status"); break;
    }
}

// The content service's log of failed requests: the upload settings shipped
// in the bundle, then the environment object, whose creation makes the
// recorder and so starts the upload schedule. Runs after the framework is
// built, so a component that selects the content-service environment has
// done so.
void startContentServiceLogUpload() {
    if (auto settings = CSExceptionLogUploader::shippedSettings()) {
        CSExceptionLogUploader::configure(std::move(settings).value());
    } else {
        MUPLogError("content-service log upload settings unavailable: %@", settings.error().localizedDescription());
    }
    (void)CSEnvironment::shareInstance();
}

}  // namespace

bool AppDelegate::applicationDidFinishLaunchingWithOptions(plat::Application& app, const plat::Dictionary& options) {
    plat::DispatchQueue::main()->async([] {
        wfm_stopAndRecordTag(tag("/launch"));
        wfm_stopAndRecordTag(tag("/"));
    });
    wfm_startTag(tag("/finishlaunching"));
    if (options.size() > 0) {
        MUPLogDebug("启动参数:%@", plat::Value(options));
    }
    app.setStatusBarOrientation(plat::InterfaceOrientation::Portrait);

    const auto reachability = WFMReachabilityManager::sharedManager();
    notificationController(*this)->observeNotification(WFMReachabilityManager::kDidChangeNotification, reachability,
                                                       reachabilityChanged);
    reachability->startMonitoring();
    // The HTTP client's own monitor: request records and the content service's
    // host refresh read it.
    MUPNetworkReachabilityManager::sharedManager()->startMonitoring();

    iBadgeNumber_ = 0;
    app.setApplicationIconBadgeNumber(0);

    uncaughtExceptionHandler_ = std::get_terminate();
    std::set_terminate(&AppDelegate::crashLogger);

    if (app.isStatusBarHidden()) {
        app.setStatusBarHidden(false);
    }
    mui_initialUIScreenParam();
    wfm_stopAndRecordTag(tag("/finishlaunching"));

    // Web pages ("http", "https", "local", "online") are served by the
    // web-application manager, the factory's "html" handler.
    WFMH5AppManager::installAsHtmlHandler();
    // The content-service bridge of web pages reaches the content service.
    app_installContentServiceBridgeServices();
    const auto& factory = WFMWeftmill::instance();
    factory->initialize();
    startContentServiceLogUpload();

    wfm_startTag(tag("/showfirstlaunch"));
    const auto systemEvents =
        std::dynamic_pointer_cast<WFMSystemEventCom>(factory->getComponent(WFMWeftmill::kSystemEventComponentId));
    systemEventComponent_ = systemEvents;
    if (systemEvents) {
        (void)systemEvents->setApplicationDidFinishLaunchingWithOptions(
            &app, options.size() > 0 ? std::optional<plat::Dictionary>(options) : std::nullopt);
    }

    window_ = std::make_shared<plat::Window>(plat::Screen::mainScreen()->bounds());
    window_->setBackgroundColor(plat::Color::clear());
    factory->goLaunchPage();
    window_->makeKeyAndVisible();

    registerUserNotifications(app);
    wfm_stopAndRecordTag(tag("/showfirstlaunch"));
    return true;
}

void AppDelegate::registerUserNotifications(plat::Application& app) {
    const unsigned types =
        plat::UserNotificationType::Badge | plat::UserNotificationType::Sound | plat::UserNotificationType::Alert;
    const double version = std::strtod(systemVersion_.c_str(), nullptr);
    if (version >= 8.0) {
        if (app.respondsToRegisterUserNotificationSettings()) {
            app.registerUserNotificationSettings(plat::UserNotificationSettings{types, {}});
        }
    } else {
        app.registerForRemoteNotificationTypes(types);
    }
}

// ---- Forwarded callbacks ------------------------------------------------------------------

void AppDelegate::applicationWillResignActive(plat::Application& app) {
    if (const auto events = systemEventComponent()) {
        events->setApplicationWillResignActive(&app);
    }
    app.setStatusBarOrientation(plat::InterfaceOrientation::Portrait);
}

void AppDelegate::applicationDidBecomeActive(plat::Application& app) {
    app.setStatusBarOrientation(plat::InterfaceOrientation::Portrait);
    if (const auto events = systemEventComponent()) {
        events->setApplicationDidBecomeActive(&app);
    }
}

void AppDelegate::applicationWillEnterForeground(plat::Application& app) {
    MUPLogInfo("进入前台");
    isBackground_ = false;
    if (const auto events = systemEventComponent()) {
        events->setApplicationWillEnterForeground(&app);
    }
}

void AppDelegate::applicationWillTerminate(plat::Application& app) {
    if (const auto events = systemEventComponent()) {
        events->setApplicationWillTerminate(&app);
    }
    MUPLogInfo("applicationWillTerminate");
    std::set_terminate(uncaughtExceptionHandler_);
}

void AppDelegate::applicationDidEnterBackground(plat::Application& app) {
    if (const auto events = systemEventComponent()) {
        events->setApplicationDidEnterBackground(&app);
    }
    isBackground_ = true;
}

void AppDelegate::applicationDidReceiveMemoryWarning(plat::Application& app) {
    MUPLogDebug("applicationDidReceiveMemoryWarning");
    if (const auto events = systemEventComponent()) {
        events->setApplicationDidReceiveMemoryWarning(&app);
    }
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(plat::Application& app,
                                                                              const plat::Data& token) {
    std::string text = plat::format("%@", plat::Value(token));
    std::erase(text, '<');
    std::erase(text, '>');
    const auto defaults = plat::UserDefaults::standard();
    (void)defaults->setString(text, kApnsTokenKey);
    (void)defaults->synchronize();
    WFMWeftmill::instance()->triggerEventAsync(plat::Value(), kRegisterRemoteNotificationEvent,
                                               plat::Dictionary{{"token", plat::Value(text)}});
    MUPLogDebug("Device Token OK:%@", text);
    if (const auto events = systemEventComponent()) {
        events->setApplicationDidRegisterForRemoteNotificationsWithDeviceToken(&app, token);
    }
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(plat::Application& app,
                                                                              const plat::Error& error) {
    const std::string text = plat::format("Device Token Error:%@", error.localizedDescription());
    consoleLine(plat::format("%@ ", text));
    MUPLogDebug("%@", text);
    if (const auto events = systemEventComponent()) {
        events->setApplicationDidFailToRegisterForRemoteNotificationsWithError(&app, error);
    }
}

void AppDelegate::applicationDidRegisterUserNotificationSettings(plat::Application& app,
                                                                 const plat::UserNotificationSettings& settings) {
    if (const auto events = systemEventComponent()) {
        events->setApplicationDidRegisterUserNotificationSettings(&app, settings);
    }
    app.registerForRemoteNotifications();
}

void AppDelegate::applicationDidReceiveRemoteNotification(plat::Application& app, const plat::Dictionary& userInfo) {
    if (app.applicationState() == plat::ApplicationState::Active) {
        MUPLogDebug("在前台的时候收到通知");
        iBadgeNumber_ = 0;
    } else {
        MUPLogDebug("在后台的时候收到通知");
        iBadgeNumber_ += 1;
    }
    app.setApplicationIconBadgeNumber(static_cast<long>(iBadgeNumber_));
    if (const auto events = systemEventComponent()) {
        events->setApplicationDidReceiveRemoteNotification(&app, userInfo);
    }
}

void AppDelegate::applicationDidReceiveRemoteNotificationFetchCompletionHandler(
    plat::Application& app, const plat::Dictionary& userInfo,
    std::function<void(plat::BackgroundFetchResult)> completion) {
    if (const auto events = systemEventComponent()) {
        events->setApplicationDidReceiveRemoteNotificationFetchCompletionHandler(&app, userInfo, std::move(completion));
    }
}

void AppDelegate::applicationDidReceiveLocalNotification(plat::Application& app,
                                                         const plat::LocalNotification& notification) {
    if (const auto events = systemEventComponent()) {
        events->setApplicationDidReceiveLocalNotification(&app, notification);
    }
}

bool AppDelegate::applicationHandleOpenURL(plat::Application& app, const std::string& url) {
    const auto events = systemEventComponent();
    return events ? events->setApplicationHandleOpenURL(&app, url) : true;
}

bool AppDelegate::applicationOpenURLSourceApplicationAnnotation(plat::Application& app, const std::string& url,
                                                                const std::string& sourceApplication,
                                                                const plat::Value& annotation) {
    const auto events = systemEventComponent();
    return events
               ? events->setApplicationOpenURLSourceApplicationAnnotation(
                     &app, url, sourceApplication.empty() ? std::nullopt : std::optional(sourceApplication), annotation)
               : true;
}

void AppDelegate::applicationPerformFetchWithCompletionHandler(
    plat::Application& app, std::function<void(plat::BackgroundFetchResult)> completion) {
    if (const auto events = systemEventComponent()) {
        events->setApplicationPerformFetchWithCompletionHandler(&app, std::move(completion));
    }
}

void AppDelegate::applicationPerformActionForShortcutItem(plat::Application& app, const plat::ShortcutItem& item,
                                                          std::function<void(bool)> completion) {
    if (const auto events = systemEventComponent()) {
        events->setApplicationPerformActionForShortcutItem(&app, item, std::move(completion));
    }
}

// ---- Crash logger -----------------------------------------------------------------------------

std::string AppDelegate::crashReport(const std::string& name, const std::string& reason,
                                     const std::vector<std::string>& callStackSymbols) {
    plat::Array stack;
    stack.reserve(callStackSymbols.size());
    for (const auto& symbol : callStackSymbols) {
        stack.emplace_back(symbol);
    }
    return plat::format("\n异常名称：%@\n异常原因：%@\n异常堆栈信息：\n%@", name, reason,
                        plat::Value(std::move(stack)));
}

void AppDelegate::logUncaughtException(const std::exception_ptr& exception) {
    std::string name = "UnknownException";
    std::string reason;
    std::vector<std::string> stack;
    try {
        if (exception) {
            std::rethrow_exception(exception);
        }
        reason = "terminate called without an active exception";
    } catch (const plat::Exception& e) {
        name = e.name();
        reason = e.reason();
        stack = e.callStackSymbols();
    } catch (const std::exception& e) {
        name = plat::demangledTypeName(typeid(e));
        reason = e.what();
    } catch (...) {
        reason = "an exception of an unknown type";
    }
    if (stack.empty()) {
        stack = plat::currentCallStackSymbols();
    }
    MUPLogError("%@", crashReport(name, reason, stack));
    MUPLog::flush();
}

void AppDelegate::crashLogger() {
    logUncaughtException(std::current_exception());
    std::abort();
}

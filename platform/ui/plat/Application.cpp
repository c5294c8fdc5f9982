#include "plat/Application.h"

#include "plat/UIRuntime.h"
#include "plat/ViewController.h"
#include "plat/Window.h"

#include <algorithm>

namespace plat {

namespace {
std::shared_ptr<Application>& sharedSlot() {
    static std::shared_ptr<Application> app = std::make_shared<Application>();
    return app;
}
}  // namespace

Application::Application() = default;

Application& Application::shared() { return *sharedSlot(); }

void Application::setShared(std::shared_ptr<Application> app) {
    if (app) sharedSlot() = std::move(app);
}

void Application::resetShared() { sharedSlot() = std::make_shared<Application>(); }

// ---- URLs -----------------------------------------------------------------------

namespace {
std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string s = url.substr(0, colon);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

bool Application::canOpenURL(const std::string& url) const {
    const std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    if (scheme == "http" || scheme == "https" || scheme == "tel" || scheme == "mailto" || scheme == "sms") return true;
    return std::find(openableSchemes_.begin(), openableSchemes_.end(), scheme) != openableSchemes_.end();
}

bool Application::openURL(const std::string& url) {
    const bool ok = canOpenURL(url);
    if (ok) openedURLs_.push_back(url);
    return ok;
}

// ---- Notifications ----------------------------------------------------------------

void Application::registerUserNotificationSettings(const UserNotificationSettings& settings) {
    settings_ = settings;
    // The system answers on a later turn, as a callback to the delegate.
    ui::runOnMain([settings] {
        auto& app = Application::shared();
        if (auto d = app.delegate()) d->applicationDidRegisterUserNotificationSettings(app, settings);
    });
}

void Application::registerForRemoteNotifications() { remoteRegistered_ = true; }

void Application::registerForRemoteNotificationTypes(unsigned types) {
    remoteRegistered_ = true;
    remoteTypes_ = types;
}

// ---- Windows ----------------------------------------------------------------------

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<const WindowEntry*> live;
    for (const auto& e : windows_)
        if (!e.ref.expired()) live.push_back(&e);
    std::stable_sort(live.begin(), live.end(), [](auto* a, auto* b) {
        if (a->window->windowLevel() != b->window->windowLevel())
            return a->window->windowLevel() < b->window->windowLevel();
        return a->order < b->order;
    });
    std::vector<std::shared_ptr<Window>> out;
    for (auto* e : live)
        if (auto w = std::static_pointer_cast<Window>(e->ref.lock())) out.push_back(w);
    return out;
}

std::shared_ptr<Window> Application::keyWindow() const {
    if (keyRef_.expired()) return nullptr;
    return std::static_pointer_cast<Window>(keyRef_.lock());
}

std::shared_ptr<Window> Application::keyWindowOrFirstWindow() const {
    if (auto key = keyWindow()) return key;
    const auto list = windows();
    return list.empty() ? nullptr : list.front();
}

void Application::windowVisibilityChanged(Window* window, bool visible) {
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [&](auto& e) { return e.window == window || e.ref.expired(); }),
                   windows_.end());
    if (visible) windows_.push_back({window, window->weak_from_this(), nextOrder_++});
    if (!visible && key_ == window) {
        key_ = nullptr;
        keyRef_.reset();
    }
}

void Application::setKeyWindow(Window* window) {
    key_ = window;
    keyRef_ = window ? window->weak_from_this() : std::weak_ptr<Object>();
}

void Application::windowGone(Window* window) {
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [&](auto& e) { return e.window == window; }),
                   windows_.end());
    if (key_ == window) {
        key_ = nullptr;
        keyRef_.reset();
    }
}

unsigned Application::supportedInterfaceOrientationsForWindow(Window* window) {
    if (delegate_) {
        if (auto mask = delegate_->applicationSupportedInterfaceOrientationsForWindow(*this, window)) return *mask;
    }
    if (window && window->rootViewController()) return window->rootViewController()->supportedInterfaceOrientations();
    return InterfaceOrientationMask::AllButUpsideDown;
}

bool Application::sendAction(const std::function<bool(Responder&)>& action, Responder* from) {
    if (!from) {
        auto key = keyWindow();
        from = key ? key->firstResponder() : nullptr;
        if (!from) from = key.get();
    }
    for (Responder* r = from; r; r = r->nextResponder())
        if (action(*r)) return true;
    return false;
}

// ---- The system's side ------------------------------------------------------------

void Application::post(const char* name) { ui::postNotification(name, shared_from_this()); }

bool Application::simulateLaunch(const Dictionary& options) {
    bool answer = true;
    if (delegate_) answer = delegate_->applicationDidFinishLaunchingWithOptions(*this, options);
    post(kApplicationDidFinishLaunchingNotification);
    simulateBecomeActive();
    return answer;
}

void Application::simulateResignActive() {
    if (state_ != ApplicationState::Active) return;
    if (delegate_) delegate_->applicationWillResignActive(*this);
    state_ = ApplicationState::Inactive;
    post(kApplicationWillResignActiveNotification);
}

void Application::simulateBecomeActive() {
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(kApplicationDidBecomeActiveNotification);
}

void Application::simulateEnterBackground() {
    simulateResignActive();
    state_ = ApplicationState::Background;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    post(kApplicationDidEnterBackgroundNotification);
}

void Application::simulateEnterForeground() {
    if (state_ != ApplicationState::Background) return;
    state_ = ApplicationState::Inactive;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    post(kApplicationWillEnterForegroundNotification);
    simulateBecomeActive();
}

void Application::simulateTerminate() {
    if (delegate_) delegate_->applicationWillTerminate(*this);
    post(kApplicationWillTerminateNotification);
}

void Application::simulateMemoryWarning() {
    if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
    post(kApplicationDidReceiveMemoryWarningNotification);
    for (auto& w : windows())
        if (auto root = w->rootViewController())
            root->forEachController([](ViewController& vc) { vc.didReceiveMemoryWarning(); });
}

void Application::simulateRemoteNotification(const Dictionary& userInfo) {
    if (delegate_) delegate_->applicationDidReceiveRemoteNotification(*this, userInfo);
}

void Application::simulateDeviceToken(const Data& token) {
    if (delegate_) delegate_->applicationDidRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::simulateOpenURL(const std::string& url, const std::string& sourceApplication) {
    if (delegate_) delegate_->applicationOpenURLSourceApplicationAnnotation(*this, url, sourceApplication, Value());
}

}  // namespace plat

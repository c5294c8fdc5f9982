#include "AppTestComponents.h"

#include <chrono>

#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMPageWrapper.h"
#include "plat/ClassRegistry.h"
#include "plat/Label.h"
#include "plat/MainThread.h"
#include "plat/View.h"
#include "plat/ViewController.h"

namespace {
// A guard against a test that never opens the gate, not a measure.
constexpr auto kGateGuard = std::chrono::seconds(20);

class LauncherScreen : public plat::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(plat::Color::white());
        auto label = std::make_shared<plat::Label>();
        label->setText(AppTestHomeComponent::kWelcome);
        label->setFrame({{20, 100}, {280, 40}});
        view()->addSubview(label);
    }
};
}  // namespace

void registerAppTestComponents() {
    auto& registry = plat::ClassRegistry::shared();
    registry.define<AppTestHomeComponent>("AppTestHomeComponent", "WFMComponentBase");
    registry.define<AppTestRecorderComponent>("AppTestRecorderComponent", "WFMComponentBase")
        .method("receive_evt_hello:param:", wfm_eventHandler(&AppTestRecorderComponent::receiveHello));
}

AppTestStartupGate& AppTestStartupGate::shared() {
    static AppTestStartupGate gate;
    return gate;
}

void AppTestStartupGate::reset(bool close) {
    std::lock_guard lock(mutex);
    closed = close;
    running = started = finished = maxRunning = 0;
}

void AppTestStartupGate::open() {
    std::lock_guard lock(mutex);
    closed = false;
    changed.notify_all();
}

void AppTestStartupGate::pass() {
    std::unique_lock lock(mutex);
    ++started;
    maxRunning = std::max(maxRunning, ++running);
    changed.notify_all();
    changed.wait_for(lock, kGateGuard, [this] { return !closed; });
    --running;
    ++finished;
    changed.notify_all();
}

std::shared_ptr<WFMPageWrapper> AppTestHomeComponent::getPage(const std::shared_ptr<WFMPageUri>& uri) {
    if (uri->getPageName() != "launcher") {
        return nullptr;
    }
    auto screen = std::make_shared<LauncherScreen>();
    screen->setTitle(getPropertyWithKey("title")->toString("Launcher"));
    return WFMPageWrapper::initWithController(screen);
}

void AppTestRecorderComponent::beforeInitByAsync() { AppTestStartupGate::shared().pass(); }

void AppTestRecorderComponent::onInit() {
    onInitOnMain = plat::isMainThread();
    idAtOnInit = getId();
    titleAtOnInit = getPropertyWithKey("title")->toString();
    jsonAtOnInit = json().has_value() && json()->contains("rank");
}

void AppTestRecorderComponent::afterInit() { afterInitOnMain = plat::isMainThread(); }

void AppTestRecorderComponent::record(std::string what, plat::Value argument) {
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(what), std::move(argument), plat::isMainThread()});
}

std::vector<AppTestRecorderComponent::Call> AppTestRecorderComponent::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<AppTestRecorderComponent::Call> AppTestRecorderComponent::callsOf(const std::string& what) const {
    std::vector<Call> out;
    for (auto& call : calls()) {
        if (call.what == what) out.push_back(call);
    }
    return out;
}

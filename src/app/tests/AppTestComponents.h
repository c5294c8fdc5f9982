#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "WFMKit/WFMComponentBase.h"

// The components of the test bundle ("launch_bundle"):
//   AppTestHomeComponent      serves the launch page "launcher"
//   AppTestRecorderComponent  records what reaches it (seven of them)
// "AppTestMissingComponent" is announced but never registered.
void registerAppTestComponents();

// Where the recorders' asynchronous start-up hooks meet: while closed, a
// hook waits (up to a guard time) so a test can count how many run at once.
struct AppTestStartupGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
    int running = 0;
    int started = 0;
    int finished = 0;
    int maxRunning = 0;

    static AppTestStartupGate& shared();
    void reset(bool close);
    void open();
    void pass();
};

class AppTestHomeComponent : public WFMComponentBase {
public:
    static constexpr const char* kWelcome = "Welcome to the test bundle";
    std::shared_ptr<WFMPageWrapper> getPage(const std::shared_ptr<WFMPageUri>& uri) override;
};

class AppTestRecorderComponent : public WFMComponentBase {
public:
    struct Call {
        std::string what;
        plat::Value argument;
        bool mainThread = false;
    };

    void beforeInitByAsync() override;
    void onInit() override;
    void afterInit() override;

    void logInEvent(const plat::Dictionary& param) override { record("logInEvent", plat::Value(param)); }
    void onNetworkChange(const plat::Dictionary& param) override { record("onNetworkChange", plat::Value(param)); }
    std::optional<bool> applicationDidFinishLaunchingWithOptions(plat::Application*,
                                                                 const plat::Value& options) override {
        record("didFinishLaunching", options);
        return true;
    }
    void applicationDidEnterBackground(plat::Application* application) override {
        record("applicationDidEnterBackground", plat::Value(application != nullptr));
    }
    std::optional<bool> applicationOpenURLSourceApplicationAnnotation(plat::Application*, const plat::Value& url,
                                                                      const plat::Value&, const plat::Value&) override {
        record("openURL", url);
        return getPropertyBool("open_url_answer", true);
    }
    plat::Value receiveHello(const plat::Value&, const plat::Dictionary&) {
        record("receive_evt_hello", {});
        return plat::Value(getId().value_or(""));
    }

    std::vector<Call> calls() const;
    std::vector<Call> callsOf(const std::string& what) const;

    // Seen in onInit.
    bool onInitOnMain = false;
    bool afterInitOnMain = false;
    std::optional<std::string> idAtOnInit;
    std::optional<std::string> titleAtOnInit;
    bool jsonAtOnInit = false;

private:
    void record(std::string what, plat::Value argument);

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

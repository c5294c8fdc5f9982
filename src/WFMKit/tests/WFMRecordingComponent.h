#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "WFMKit/WFMComponentBase.h"
#include "plat/DispatchQueue.h"
#include "plat/MainThread.h"

// A component that records what reaches it: handler calls (with the queue
// they ran on), broadcasts and application-delegate calls. Registered as
// "WFMRecordingComponent" with the handlers "receive_first:param:",
// "receive_second:param:", "receive_quiet:param:" and
// "receive_later:param:".
class WFMRecordingComponent : public WFMComponentBase {
public:
    struct Call {
        std::string what;
        plat::Dictionary param;
        std::string queue;
        bool mainThread = false;
    };

    static void registerClass();

    plat::Value receiveFirst(const plat::Value& caller, const plat::Dictionary& param) {
        record("first", param);
        return plat::Value("first:" + getId().value_or(""));
    }
    plat::Value receiveSecond(const plat::Value& caller, const plat::Dictionary& param) {
        record("second", param);
        return plat::Value("second:" + getId().value_or(""));
    }
    plat::Value receiveQuiet(const plat::Value& caller, const plat::Dictionary& param) {
        record("quiet", param);
        return {};
    }
    plat::Value receiveLater(const plat::Value& caller, const plat::Dictionary& param) {
        record("later", param);
        return plat::Value("later");
    }

    void logInEvent(const plat::Dictionary& param) override { record("logInEvent", param); }
    void loginInEvent(const plat::Dictionary& param) override { record("loginInEvent", param); }
    void logOutEvent(const plat::Dictionary& param) override { record("logOutEvent", param); }
    void loginOutEvent(const plat::Dictionary& param) override { record("loginOutEvent", param); }
    void onNetworkChange(const plat::Dictionary& param) override { record("onNetworkChange", param); }
    void applicationDidEnterBackground(plat::Application*) override { record("applicationDidEnterBackground", {}); }
    std::optional<bool> applicationHandleOpenURL(plat::Application*, const plat::Value& url) override {
        record("applicationHandleOpenURL", {{"url", url}});
        return openURLAnswer;
    }

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& call : calls()) out.push_back(call.what);
        return out;
    }

    // What applicationHandleOpenURL answers.
    bool openURLAnswer = true;

private:
    void record(std::string what, plat::Dictionary param) {
        std::lock_guard lock(mutex_);
        calls_.push_back(
            {std::move(what), std::move(param), plat::DispatchQueue::currentLabel(), plat::isMainThread()});
    }

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

inline void WFMRecordingComponent::registerClass() {
    plat::ClassRegistry::shared()
        .define<WFMRecordingComponent>("WFMRecordingComponent", "WFMComponentBase")
        .method("receive_first:param:", wfm_eventHandler(&WFMRecordingComponent::receiveFirst))
        .method("receive_second:param:", wfm_eventHandler(&WFMRecordingComponent::receiveSecond))
        .method("receive_quiet:param:", wfm_eventHandler(&WFMRecordingComponent::receiveQuiet))
        .method("receive_later:param:", wfm_eventHandler(&WFMRecordingComponent::receiveLater));
}

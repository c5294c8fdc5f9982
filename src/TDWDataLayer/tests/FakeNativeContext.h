#pragma once
// A native context as the web kit would hand it to a bridge: context values,
// a trust decision, and a record of the answers the page received.

#include <condition_variable>
#include <mutex>
#include <vector>

#include "TDWDataLayer/TDWNativeContextProtocol.h"

namespace tdw::test {

class FakeNativeContext : public TDWNativeContextProtocol {
public:
    FakeNativeContext(std::string componentId, bool trusted, bool async = false) : trusted_(trusted), async_(async) {
        values_.set("component_id", std::move(componentId));
    }

    plat::Value getContextObjectWithKey(const std::string& key) const override {
        std::lock_guard lock(mutex_);
        return values_.get(key);
    }
    void setContextObject(const plat::Value& object, const std::string& key) override {
        if (object.isNil() || key.empty()) return;
        std::lock_guard lock(mutex_);
        values_.set(key, object);
    }
    void setContextObjects(const plat::Dictionary& objects) override {
        for (const auto& [key, value] : objects) setContextObject(value, key);
    }
    void success(const plat::Value& result) override { record(successes_, result); }
    void fail(const plat::Value& result) override { record(failures_, result); }
    void notify(const plat::Dictionary& info) override { record(notifications_, plat::Value(info)); }

    plat::Value handleFailWithMessage(const std::optional<std::string>& message,
                                      const std::optional<std::string>& suggestion) override {
        plat::Value answer = errorDictionaryWithMessage(message, suggestion);
        if (async_ && !answer.isNil()) fail(answer);
        return answer;
    }
    plat::Value handleSuccessResult(const plat::Value& result) override {
        // As the page context answers: a dictionary (or nothing) gets "result": true
        // unless it has one; any other value is the answer as it is.
        plat::Value value = result;
        if (result.isNil() || result.isDictionary()) {
            plat::Dictionary answer = result.isDictionary() ? result.asDictionary() : plat::Dictionary{};
            if (!answer.contains("result")) answer.set("result", true);
            value = plat::Value(std::move(answer));
        }
        if (async_) success(value);
        return value;
    }
    plat::Value errorDictionaryWithMessage(const std::optional<std::string>& message,
                                           const std::optional<std::string>& suggestion) const override {
        if (!message || !suggestion) return plat::Value();
        return plat::Value::dictionary({{"message", *message}, {"recoverySuggestion", *suggestion}, {"result", false}});
    }
    bool isAsync() const override { return async_; }
    std::string callbackID() const override { return "cb-1"; }
    std::shared_ptr<plat::Object> viewController() const override { return nullptr; }
    std::shared_ptr<plat::Object> container() const override { return nullptr; }
    bool isTrustedPage() const override { return trusted_; }

    std::vector<plat::Value> successes() const { return copy(successes_); }
    std::vector<plat::Value> failures() const { return copy(failures_); }
    /// Blocks until the page got an answer (a deadlock guard of generous length).
    bool waitForAnswer() const {
        std::unique_lock lock(mutex_);
        return answered_.wait_for(lock, std::chrono::seconds(30),
                                  [&] { return !successes_.empty() || !failures_.empty(); });
    }

private:
    void record(std::vector<plat::Value>& list, plat::Value value) {
        {
            std::lock_guard lock(mutex_);
            list.push_back(std::move(value));
        }
        answered_.notify_all();
    }
    std::vector<plat::Value> copy(const std::vector<plat::Value>& list) const {
        std::lock_guard lock(mutex_);
        return list;
    }

    const bool trusted_;
    const bool async_;
    mutable std::mutex mutex_;
    mutable std::condition_variable answered_;
    plat::Dictionary values_;
    std::vector<plat::Value> successes_, failures_, notifications_;
};

}  // namespace tdw::test

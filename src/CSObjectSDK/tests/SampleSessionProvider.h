#pragma once
// The sample session provider of the object-service client's tests: it
// answers the session id configured in the settings (user defaults key
// kSessionSetting), never a built-in value. A script of answers (nothing for
// "no session yet") may precede it, to drive retries.

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "CSObjectSDK/IGetSession.h"
#include "plat/UserDefaults.h"

class SampleSessionProvider : public IGetSession {
public:
    static constexpr const char* kSessionSetting = "CSObjectSampleSessionId";

    explicit SampleSessionProvider(std::deque<std::optional<std::string>> script = {}) : script_(std::move(script)) {}

    std::optional<std::string> getSession() override {
        ++queries_;
        std::lock_guard lock(mutex_);
        if (!script_.empty()) {
            auto next = script_.front();
            script_.pop_front();
            return next;
        }
        const std::string configured = plat::UserDefaults::standard()->stringForKey(kSessionSetting);
        if (configured.empty()) return std::nullopt;
        return configured;
    }

    int queries() const { return queries_.load(); }

private:
    std::mutex mutex_;
    std::deque<std::optional<std::string>> script_;
    std::atomic<int> queries_{0};
};

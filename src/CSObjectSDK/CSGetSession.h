#pragma once
// The sample session provider of the object-service client (its tests and
// its sample use). It answers the session id configured in the settings (user defaults key
// kSessionSetting), never a built-in value. A script of answers (nothing for
// "no session yet") may precede it, to drive retries.
//
// Its sign-in half: when a test account is configured (kLoginNameSetting and
// kPasswordSetting), each unscripted getSession() selects user-centre
// environment 2, signs the account in through the user centre unless it is
// signed in already (again after a failed sign-in), then fetches the sample
// task session from the configured sessions endpoint (kSessionsURLSetting;
// a JSON POST of {"path": kSamplePath}) and keeps the parsed answer; it
// still answers the configured session id. Without a test account nothing
// is signed in or fetched. None of these settings has a built-in value.
//
// getSession() blocks until the user centre answered, which it does on the
// main thread: call it off the main thread while the main loop turns.
//
// Thread safety: every member may be called from any thread.

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "CSObjectSDK/IGetSession.h"
#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "UCSDK/UCEnvironment.h"
#include "UCSDK/UCManager.h"
#include "plat/HTTPResponseSerializer.h"
#include "plat/Json.h"
#include "plat/Semaphore.h"
#include "plat/URLRequest.h"
#include "plat/UserDefaults.h"

class CSGetSession : public IGetSession {
public:
    static constexpr const char* kSessionSetting = "CSObjectSampleSessionId";
    static constexpr const char* kLoginNameSetting = "CSObjectSampleLoginName";
    static constexpr const char* kPasswordSetting = "CSObjectSampleLoginPassword";
    static constexpr const char* kSessionsURLSetting = "CSObjectSampleSessionsURL";
    static constexpr const char* kSamplePath = "/dev_content_sdk_sample/test";
    static constexpr std::int64_t kUserCentreEnvironment = 2;

    explicit CSGetSession(std::deque<std::optional<std::string>> script = {}) : script_(std::move(script)) {}

    std::optional<std::string> getSession() override {
        ++queries_;
        {
            std::lock_guard lock(mutex_);
            if (!script_.empty()) {
                auto next = script_.front();
                script_.pop_front();
                return next;
            }
        }
        if (!setting(kLoginNameSetting).empty()) {
            UCEnvironment::setServiceEnvironment(kUserCentreEnvironment);
            if (!isLogin_) login();
            auto fetched = getTaskSession();
            std::lock_guard lock(mutex_);
            session_ = std::move(fetched);
        }
        const std::string configured = setting(kSessionSetting);
        if (configured.empty()) return std::nullopt;
        return configured;
    }

    /// Signs the configured test account in and waits for the answer.
    void login() {
        plat::Semaphore semaphore;
        UCManager::login(
            setting(kLoginNameSetting), setting(kPasswordSetting),
            [this, &semaphore](const std::shared_ptr<UCCurrentUser>&) {
                MUPLogInfo("登陆成功");
                isLogin_ = true;
                semaphore.signal();
            },
            [this, &semaphore](const plat::Error&) {
                MUPLogInfo("登陆失败");
                isLogin_ = false;
                semaphore.signal();
            });
        semaphore.wait();
    }

    /// The sample task session from the sessions endpoint, or Nil.
    plat::Value getTaskSession() const {
        const std::string url = setting(kSessionsURLSetting);
        if (url.empty()) return plat::Value();
        plat::URLRequest request(url);
        request.setHTTPMethod("POST");
        request.setValueForHTTPHeaderField("application/json", "Content-Type");
        request.setHTTPBody(
            plat::dataFromString(plat::Json::write(plat::Value(plat::Dictionary{{"path", kSamplePath}})).value()));
        plat::Error error;
        auto operation = MUPHttpRequestOperationManager::init()->HTTPRequestOperationWithRequestSynchronous(
            request, nullptr, nullptr, plat::HTTPResponseSerializer::serializer(), &error);
        if (!operation || !error.domain().empty()) return plat::Value();
        auto parsed = plat::Json::parse(operation->responseData());
        return parsed && parsed->isDictionary() ? parsed.value() : plat::Value();
    }

    int queries() const { return queries_.load(); }
    bool isLogin() const { return isLogin_.load(); }
    /// The last fetched task session (Nil before any or after a failed fetch).
    plat::Value session() const {
        std::lock_guard lock(mutex_);
        return session_;
    }

private:
    static std::string setting(const char* key) { return plat::UserDefaults::standard()->stringForKey(key); }

    mutable std::mutex mutex_;
    std::deque<std::optional<std::string>> script_;  // guarded by mutex_
    plat::Value session_;                            // guarded by mutex_
    std::atomic<int> queries_{0};
    std::atomic<bool> isLogin_{false};
};

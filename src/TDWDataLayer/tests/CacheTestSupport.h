#pragma once
// Pieces of the cached data layer's tests: a recording listener, a fixture
// with a fresh home, a loopback server and a signed-in user that tests can
// switch.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "TDWDataLayer/TDWCacheProxy.h"
#include "TDWDataLayer/TDWDataRetrieveListener.h"
#include "TDWDataLayer/TDWDbManager.h"
#include "TDWDataLayer/TDWEnvironment.h"
#include "TDWDataLayer/TDWListDataRetrieveListener.h"
#include "plat/DispatchQueue.h"
#include "plat/MainThread.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace tdw::test {

/// One report a listener received.
struct Report {
    std::string kind;  // "cache", "server", "error", "done"
    plat::Value data;  // rows or answer; the error's code text for "error"
    plat::Dictionary values;
    bool isDue = false;
    bool onLayerQueue = false;
    bool onMain = false;
};

/// Records every report of the listeners it makes and lets a test wait for
/// the end of a read.
class ReportLog {
public:
    std::shared_ptr<TDWListDataRetrieveListener> listListener() {
        auto listener = TDWListDataRetrieveListener::init();
        listener->setOnCacheDataRetrieve([this](const plat::Value& rows, const plat::Dictionary& values, bool due) {
            add("cache", rows, values, due);
        });
        listener->setOnServerDataRetrieve(
            [this](const plat::Value& rows, const plat::Dictionary& values) { add("server", rows, values, false); });
        hookEnd(*listener);
        return listener;
    }
    std::shared_ptr<TDWDataRetrieveListener> detailListener() {
        auto listener = TDWDataRetrieveListener::init();
        listener->setOnCacheDataRetrieve([this](const plat::Value& data) { add("cache", data, {}, false); });
        listener->setOnServerDataRetrieve([this](const plat::Value& data) { add("server", data, {}, false); });
        hookEnd(*listener);
        return listener;
    }
    /// Waits for the n-th "done" (a deadlock guard, not a measurement).
    bool waitForDone(int count = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return dones_ >= count; });
    }
    std::vector<Report> reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    std::vector<std::string> kinds() {
        std::vector<std::string> out;
        for (const auto& r : reports()) out.push_back(r.kind);
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        reports_.clear();
        dones_ = 0;
    }

private:
    void hookEnd(TDWRetrieveListener& listener) {
        listener.setOnError([this](const plat::Error& e) { add("error", plat::Value(e.description()), {}, false); });
        listener.setDone([this] {
            add("done", plat::Value(), {}, false);
            std::lock_guard lock(mutex_);
            ++dones_;
            changed_.notify_all();
        });
    }
    void add(std::string kind, plat::Value data, plat::Dictionary values, bool due) {
        Report r{std::move(kind),
                 std::move(data),
                 std::move(values),
                 due,
                 plat::DispatchQueue::currentLabel() == TDWCacheProxy::kQueueLabel,
                 plat::MainThread::isCurrent()};
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(r));
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Report> reports_;
    int dones_ = 0;
};

class CacheTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        saved_ = MUPHTTPRequestHandlePool::sharedPool().handlers();
        MUPHTTPRequestHandlePool::sharedPool().setHandlers({});
        TDWDbManager::sharedInstance().resetForTesting();
        TDWEnvironment::setCurrentUserIdProvider([this] {
            std::lock_guard lock(userMutex_);
            return user_;
        });
    }
    void TearDown() override {
        TDWEnvironment::resetForTesting();
        TDWDbManager::sharedInstance().resetForTesting();
        MUPHTTPRequestHandlePool::sharedPool().setHandlers(saved_);
    }
    void signIn(std::optional<std::string> uid) {
        std::lock_guard lock(userMutex_);
        user_ = std::move(uid);
    }

    plat::test::TestServer server_;

private:
    std::vector<MUPHTTPRequestHandlePool::Handler> saved_;
    std::mutex userMutex_;
    std::optional<std::string> user_ = std::string("1001");
};

}  // namespace tdw::test

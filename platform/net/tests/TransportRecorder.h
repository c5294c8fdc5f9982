#pragma once
// A transfer delegate that records what the transport reported and lets a
// test wait for the end of the transfer.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "plat/CurlTransport.h"

namespace plat::test {

class TransportRecorder : public CurlTransferDelegate {
public:
    void transferDidReceiveResponse(std::shared_ptr<HTTPURLResponse> r) override {
        std::lock_guard<std::mutex> lock(mutex_);
        response = std::move(r);
    }
    void transferDidReceiveData(const std::uint8_t* bytes, std::size_t length) override {
        std::lock_guard<std::mutex> lock(mutex_);
        body.append(reinterpret_cast<const char*>(bytes), length);
    }
    void transferDidSendBodyData(std::int64_t, std::int64_t total, std::int64_t expected) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lastSent = total;
        expectedToSend = expected;
    }
    void transferDidComplete(std::optional<Error> e) override {
        std::lock_guard<std::mutex> lock(mutex_);
        error = std::move(e);
        done = true;
        cv_.notify_all();
    }
    /// Waits for the end (a deadlock guard of 30 s, not a measurement).
    bool waitDone() {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
    }

    std::shared_ptr<HTTPURLResponse> response;
    std::string body;
    std::int64_t lastSent = 0;
    std::int64_t expectedToSend = 0;
    std::optional<Error> error;
    bool done = false;

private:
    std::mutex mutex_;
    std::condition_variable cv_;
};

}  // namespace plat::test

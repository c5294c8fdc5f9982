#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace plat::test {

/// Holds scripted answers of a TestServer until the test lets them through.
///
/// A reply that carries a gate waits on the server's connection thread, so the
/// test thread is never put to sleep. `release()` opens the gate for every
/// request held now and later; `releaseOne()` lets exactly one request pass
/// (one already held, or the next to arrive). Gates are made by
/// `TestServer::makeGate()`; the server opens them when it shuts down so no
/// connection thread stays blocked. All members are thread safe.
class Gate {
    struct Key {
        explicit Key() = default;
    };

public:
    explicit Gate(Key) {}
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    /// Opens the gate: every held request and every later one passes.
    void release();
    /// Lets one request pass: the longest-held one, or the next to arrive.
    void releaseOne();

    bool isOpen() const;
    /// Number of requests held at this gate right now.
    std::size_t waiting() const;
    /// Number of requests that have passed the gate so far.
    std::size_t passed() const;

    /// Blocks until at least `count` requests are held here. False on timeout
    /// (the timeout is a deadlock guard, never a measurement).
    bool waitForWaiters(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

    /// Called on a server thread: waits until the request may pass. Returns false when
    /// the gate was cancelled (server shutting down).
    bool pass();
    /// Lets everything through and marks the gate as cancelled.
    void cancel();

private:
    friend class TestServer;
    static Key key() { return Key{}; }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool open_ = false;
    bool cancelled_ = false;
    std::size_t permits_ = 0;
    std::size_t waiting_ = 0;
    std::size_t passed_ = 0;
};

}  // namespace plat::test

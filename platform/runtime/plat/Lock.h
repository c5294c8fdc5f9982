#pragma once

#include <mutex>
#include <string>
#include <utility>

namespace plat {

// A named lock over a standard mutex. Satisfies Lockable, so it works with
// std::lock_guard, std::unique_lock and std::scoped_lock. The name is for
// diagnostics and fixed for the lock's life.
template <class Mutex>
class NamedLock {
public:
    explicit NamedLock(std::string name = {}) : name_(std::move(name)) {}
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }
    bool tryLock() { return mutex_.try_lock(); }

    const std::string& name() const { return name_; }

private:
    const std::string name_;
    Mutex mutex_;
};

// Not re-entrant: locking it again on the thread that holds it deadlocks
// (use RecursiveLock for that).
using Lock = NamedLock<std::mutex>;

}  // namespace plat

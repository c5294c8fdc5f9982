#pragma once

#include <mutex>
#include <string>
#include <utility>

namespace plat {

// A named mutual-exclusion lock. Satisfies Lockable, so it works with
// std::lock_guard and std::unique_lock. Not re-entrant: locking it again on
// the thread that holds it deadlocks (use RecursiveLock for that).
class Lock {
public:
    explicit Lock(std::string name = {}) : name_(std::move(name)) {}
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }
    bool tryLock() { return mutex_.try_lock(); }

    // The name given at creation (for diagnostics); fixed for the lock's life.
    const std::string& name() const { return name_; }

private:
    const std::string name_;
    std::mutex mutex_;
};

}  // namespace plat

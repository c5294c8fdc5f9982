#pragma once

#include <mutex>
#include <string>
#include <utility>

namespace plat {

// A named lock that the thread holding it may take again; each lock() is
// paired with one unlock(). Satisfies Lockable (std::lock_guard,
// std::unique_lock, std::scoped_lock).
class RecursiveLock {
public:
    explicit RecursiveLock(std::string name = {}) : name_(std::move(name)) {}
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }
    bool tryLock() { return mutex_.try_lock(); }

    // The name given at creation, e.g. "MyManager.lock"; fixed for the lock's life.
    const std::string& name() const { return name_; }

private:
    const std::string name_;
    std::recursive_mutex mutex_;
};

}  // namespace plat

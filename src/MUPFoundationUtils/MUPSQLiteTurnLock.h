#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>

// The lock behind one database's turns: one thread at a time, and re-entrant,
// so work running inside a turn (a transaction, for example) may call
// operations that take a turn themselves without waiting for itself.
//
// Unlike std::recursive_mutex it answers whether the calling thread holds it.
// Meets the Lockable requirements (std::unique_lock works with it).
class MUPSQLiteTurnLock {
public:
    MUPSQLiteTurnLock() = default;
    MUPSQLiteTurnLock(const MUPSQLiteTurnLock&) = delete;
    MUPSQLiteTurnLock& operator=(const MUPSQLiteTurnLock&) = delete;

    void lock() {
        if (heldByCurrentThread()) {
            ++depth_;
            return;
        }
        mutex_.lock();
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        depth_ = 1;
    }

    bool try_lock() {
        if (heldByCurrentThread()) {
            ++depth_;
            return true;
        }
        if (!mutex_.try_lock()) return false;
        owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        depth_ = 1;
        return true;
    }

    void unlock() {
        if (--depth_ == 0) {
            owner_.store(std::thread::id(), std::memory_order_relaxed);
            mutex_.unlock();
        }
    }

    // True while the calling thread holds the lock. Only the holder itself
    // can see its own id here, so a relaxed read is enough.
    bool heldByCurrentThread() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    std::size_t depth_ = 0;  // written only by the holder
};

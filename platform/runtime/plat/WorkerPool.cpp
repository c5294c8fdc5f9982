#include "plat/WorkerPool.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace plat {
namespace {

constexpr auto kIdleRetirement = std::chrono::seconds(20);

}  // namespace

WorkerPool& WorkerPool::shared() {
    // Never destroyed: jobs may still run while the process exits.
    static auto* pool = new WorkerPool();
    return *pool;
}

WorkerPool::WorkerPool()
    : coreThreads_(std::max<std::size_t>(4, std::thread::hardware_concurrency())),
      maxThreads_(std::max<std::size_t>(64, 4 * coreThreads_)) {}

void WorkerPool::submit(QueuePriority priority, Job job) {
    std::unique_lock lock(mutex_);
    jobs_[static_cast<std::size_t>(priority)].push_back(std::move(job));
    ++pending_;
    if (pending_ <= idle_) {
        lock.unlock();
        available_.notify_one();
    } else if (threads_ < maxThreads_) {
        startThreadLocked();
    }
}

std::size_t WorkerPool::threadCount() const {
    std::lock_guard lock(mutex_);
    return threads_;
}

void WorkerPool::startThreadLocked() {
    ++threads_;
    std::thread([this] { work(); }).detach();
}

void WorkerPool::work() {
    pthread_setname_np(pthread_self(), "plat.worker");
    std::unique_lock lock(mutex_);
    for (;;) {
        while (pending_ == 0) {
            ++idle_;
            const bool woken = available_.wait_for(lock, kIdleRetirement) == std::cv_status::no_timeout;
            --idle_;
            if (!woken && pending_ == 0 && threads_ > coreThreads_) {
                --threads_;
                return;
            }
        }
        Job job;
        for (auto& queue : jobs_) {
            if (!queue.empty()) {
                job = std::move(queue.front());
                queue.pop_front();
                break;
            }
        }
        --pending_;
        lock.unlock();
        job();
        job = nullptr;  // release captures before taking the lock again
        lock.lock();
    }
}

}  // namespace plat

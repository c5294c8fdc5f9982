#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace plat {

// Priorities of background work, highest first.
enum class QueuePriority { High = 0, Default = 1, Low = 2, Background = 3 };

// The process's pool of worker threads behind the global dispatch queues,
// serial queues and operation queues.
//
// Jobs of a higher priority are taken first; jobs of one priority in
// submission order. The pool keeps at least as many threads as the machine has
// cores once they were needed and starts another thread whenever a job would
// otherwise wait while every thread is busy (up to `maxThreads()`), so work
// that blocks a worker (a synchronous dispatch, a semaphore) cannot starve the
// jobs it waits for. Threads beyond the core count end after a while idle.
//
// Thread safety: every member may be called from any thread.
class WorkerPool {
public:
    using Job = std::function<void()>;

    // The pool of the process; never destroyed.
    static WorkerPool& shared();

    void submit(QueuePriority priority, Job job);

    std::size_t threadCount() const;
    std::size_t maxThreads() const { return maxThreads_; }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

private:
    WorkerPool();
    void startThreadLocked();
    void work();

    const std::size_t coreThreads_;
    const std::size_t maxThreads_;

    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable available_;
    std::array<std::deque<Job>, 4> jobs_;
    std::size_t pending_ = 0;  // jobs not yet taken
    std::size_t threads_ = 0;
    std::size_t idle_ = 0;  // threads waiting for a job
};

}  // namespace plat

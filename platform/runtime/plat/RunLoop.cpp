#include "plat/RunLoop.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <utility>

#include "plat/Clock.h"
#include "plat/MainThread.h"
#include "plat/ScopeExit.h"
#include "plat/Timer.h"

namespace plat {

RunLoop& RunLoop::main() {
    // Never destroyed: other threads may post to it while the process exits.
    static auto* loop = new std::shared_ptr<RunLoop>(std::make_shared<RunLoop>(PrivateTag{}, std::thread::id{}, true));
    return **loop;
}

RunLoop& RunLoop::current() {
    if (MainThread::isCurrent()) return main();
    thread_local std::shared_ptr<RunLoop> loop;
    if (!loop) loop = std::make_shared<RunLoop>(PrivateTag{}, std::this_thread::get_id(), false);
    return *loop;
}

std::shared_ptr<RunLoop> RunLoop::spawnThread(const std::string& name) {
    std::promise<std::shared_ptr<RunLoop>> started;
    auto future = started.get_future();
    std::thread([started = std::move(started), name]() mutable {
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        RunLoop& loop = current();
        started.set_value(loop.shared_from_this());
        loop.run();
    }).detach();
    return future.get();
}

RunLoop::RunLoop(PrivateTag, std::thread::id owner, bool isMain)
    : owner_(owner), isMain_(isMain), point_(std::make_shared<WaitPoint>()) {}

RunLoop::~RunLoop() = default;

bool RunLoop::isCurrent() const { return isMain_ ? MainThread::isCurrent() : owner_ == std::this_thread::get_id(); }

void RunLoop::requireCurrent(const char* what) const {
    if (isMain_ && !MainThread::isAdopted()) MainThread::adoptCurrentThread();
    if (!isCurrent()) {
        std::fprintf(stderr, "plat: %s called on a thread that does not own the run loop\n", what);
        std::abort();
    }
}

void RunLoop::perform(Block block) {
    {
        std::lock_guard lock(point_->mutex);
        posted_.push_back(std::move(block));
    }
    point_->cv.notify_all();
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer) return;
    {
        std::lock_guard lock(point_->mutex);
        std::lock_guard timerLock(timer->mutex_);
        if (!timer->valid_.load() || !timer->loop_.expired() || timer->scheduled_) return;
        timer->loop_ = weak_from_this();
        insertTimerLocked(timer, timer->deadline_);
    }
    point_->cv.notify_all();
}

void RunLoop::insertTimerLocked(const std::shared_ptr<Timer>& timer, double deadline) {
    const TimerKey key{deadline, nextTimerOrder_++};
    timer->deadline_ = deadline;
    timer->key_ = key;
    timer->scheduled_ = true;
    timers_.emplace(key, timer);
    changed_ = true;
}

void RunLoop::rescheduleTimer(const std::shared_ptr<Timer>& timer, double deadline) {
    std::shared_ptr<Timer> removed;  // released after the locks
    {
        std::lock_guard lock(point_->mutex);
        std::lock_guard timerLock(timer->mutex_);
        if (timer->loop_.lock().get() != this || !timer->valid_.load()) {
            timer->deadline_ = deadline;
            return;
        }
        if (timer->scheduled_) {
            auto it = timers_.find(timer->key_);
            removed = std::move(it->second);
            timers_.erase(it);
        }
        insertTimerLocked(timer, deadline);
    }
    point_->cv.notify_all();
}

void RunLoop::removeTimer(Timer& timer) {
    std::shared_ptr<Timer> removed;  // released after the locks
    {
        std::lock_guard lock(point_->mutex);
        std::lock_guard timerLock(timer.mutex_);
        if (!timer.scheduled_) return;
        auto it = timers_.find(timer.key_);
        removed = std::move(it->second);
        timers_.erase(it);
        timer.scheduled_ = false;
        changed_ = true;
    }
    point_->cv.notify_all();
}

void RunLoop::timerFired(const std::shared_ptr<Timer>& timer, double turnNow) {
    std::shared_ptr<const Timer::Callback> released;  // destroyed after the locks
    std::lock_guard lock(point_->mutex);
    std::lock_guard timerLock(timer->mutex_);
    // Invalidated, or given a new fire date by its own callback.
    if (!timer->valid_.load() || timer->scheduled_) return;
    if (!timer->repeats_) {
        timer->valid_.store(false);
        released = std::move(timer->callback_);
        return;
    }
    const double interval = timer->interval_;
    double next = timer->deadline_ + interval;
    if (next <= turnNow + ClockWait::kSlack) {
        // Skip the missed fire dates: continue at the next multiple after now.
        const double missed = std::floor((turnNow - timer->deadline_) / interval);
        next = timer->deadline_ + (missed + 1) * interval;
        if (next <= turnNow + ClockWait::kSlack) next += interval;
    }
    insertTimerLocked(timer, next);
}

bool RunLoop::readyLocked(double now) const {
    if (!posted_.empty()) return true;
    return !timers_.empty() && timers_.begin()->first.first <= now + ClockWait::kSlack;
}

bool RunLoop::runTurn() {
    std::deque<Block> blocks;
    std::uint64_t orderLimit = 0;
    {
        std::lock_guard lock(point_->mutex);
        blocks.swap(posted_);
        inTurn_ = true;
    }
    bool ran = !blocks.empty();
    for (auto& block : blocks) {
        block();
        block = nullptr;  // release captures in order
    }

    const double now = Clock::monotonic();
    {
        std::lock_guard lock(point_->mutex);
        orderLimit = nextTimerOrder_;  // timers scheduled from here on wait for the next turn
    }
    for (;;) {
        std::shared_ptr<Timer> timer;
        {
            std::lock_guard lock(point_->mutex);
            for (auto it = timers_.begin(); it != timers_.end() && it->first.first <= now + ClockWait::kSlack; ++it) {
                if (it->first.second >= orderLimit) continue;
                timer = std::move(it->second);
                timers_.erase(it);
                std::lock_guard timerLock(timer->mutex_);
                timer->scheduled_ = false;
                break;
            }
        }
        if (!timer) break;
        timer->run();
        timerFired(timer, now);
        ran = true;
    }

    {
        std::lock_guard lock(point_->mutex);
        inTurn_ = false;
    }
    point_->cv.notify_all();
    return ran;
}

bool RunLoop::waitForWork(ClockWait::RealTime realDeadline, double clockLimit) {
    std::unique_lock lock(point_->mutex);
    // A nested run waiting inside a block counts as idle while it waits.
    const bool outerTurn = std::exchange(inTurn_, false);
    ScopeExit restore([this, outerTurn] { inTurn_ = outerTurn; });
    if (outerTurn) point_->cv.notify_all();
    for (;;) {
        if (!posted_.empty() || stopRequested_) return true;
        const double next = timers_.empty() ? ClockWait::kNever : timers_.begin()->first.first;
        const double limit = std::min(next, clockLimit);
        if (ClockWait::reached(limit)) return true;
        if (std::chrono::steady_clock::now() >= realDeadline) return false;
        changed_ = false;
        ClockWait::waitUntil(point_, lock, limit, realDeadline,
                             [this] { return !posted_.empty() || stopRequested_ || changed_; });
    }
}

void RunLoop::run() {
    requireCurrent("RunLoop::run");
    for (;;) {
        waitForWork(ClockWait::realNever(), ClockWait::kNever);
        runTurn();
        std::lock_guard lock(point_->mutex);
        if (stopRequested_) {
            stopRequested_ = false;
            return;
        }
    }
}

void RunLoop::runUntil(Date date) {
    requireCurrent("RunLoop::runUntil");
    const double limit = Clock::monotonic() + (date.timeIntervalSince1970() - Clock::now());
    for (;;) {
        waitForWork(ClockWait::realNever(), limit);
        runTurn();
        {
            std::lock_guard lock(point_->mutex);
            if (stopRequested_) {
                stopRequested_ = false;
                return;
            }
        }
        if (ClockWait::reached(limit)) return;
    }
}

bool RunLoop::runOnce(double maxRealWait) {
    requireCurrent("RunLoop::runOnce");
    waitForWork(ClockWait::realAfter(maxRealWait), ClockWait::kNever);
    return runTurn();
}

void RunLoop::stop() {
    {
        std::lock_guard lock(point_->mutex);
        stopRequested_ = true;
    }
    point_->cv.notify_all();
}

std::optional<double> RunLoop::nextTimerDeadline() const {
    std::lock_guard lock(point_->mutex);
    if (timers_.empty()) return std::nullopt;
    return timers_.begin()->first.first;
}

std::size_t RunLoop::timerCount() const {
    std::lock_guard lock(point_->mutex);
    return timers_.size();
}

std::size_t RunLoop::pendingBlockCount() const {
    std::lock_guard lock(point_->mutex);
    return posted_.size();
}

bool RunLoop::hasReadyWork() const {
    std::lock_guard lock(point_->mutex);
    return readyLocked(Clock::monotonic());
}

bool RunLoop::waitUntilIdle(double maxRealSeconds) const {
    std::unique_lock lock(point_->mutex);
    return ClockWait::waitUntil(point_, lock, ClockWait::kNever, ClockWait::realAfter(maxRealSeconds),
                                [this] { return !inTurn_ && !readyLocked(Clock::monotonic()); });
}

}  // namespace plat

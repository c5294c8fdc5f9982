#include "plat/ClockWait.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "plat/Clock.h"

namespace plat {
namespace {

// The longest single sleep of a waiter, so that a switch of the clock's mode
// is noticed even though switching notifies nobody.
constexpr auto kModeRecheck = std::chrono::milliseconds(250);

// Wait points to wake on every advance, held weakly. The registry's mutex is
// never held while a wait point's mutex is taken, so waiters may register
// while holding their own mutex.
class WakeRegistry {
public:
    static WakeRegistry& shared() {
        // Never destroyed: threads may still wait while the process exits.
        static auto* registry = new WakeRegistry();
        return *registry;
    }

    std::uint64_t add(std::weak_ptr<WaitPoint> point) {
        std::call_once(listenerOnce_, [] { Clock::addListener([] { ClockWait::wakeAll(); }); });
        std::lock_guard lock(mutex_);
        const auto id = nextId_++;
        points_.emplace_back(id, std::move(point));
        return id;
    }

    void remove(std::uint64_t id) {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(points_.begin(), points_.end(), [id](const auto& e) { return e.first == id; });
        if (it != points_.end()) points_.erase(it);
    }

    void wakeAll() {
        std::vector<std::shared_ptr<WaitPoint>> live;
        {
            std::lock_guard lock(mutex_);
            live.reserve(points_.size());
            for (const auto& entry : points_) {
                if (auto p = entry.second.lock()) live.push_back(std::move(p));
            }
        }
        for (const auto& point : live) {
            // Taking the mutex orders this wake after the waiter's last check.
            { std::lock_guard pointLock(point->mutex); }
            point->cv.notify_all();
        }
    }

private:
    std::once_flag listenerOnce_;
    std::mutex mutex_;
    std::uint64_t nextId_ = 1;
    std::vector<std::pair<std::uint64_t, std::weak_ptr<WaitPoint>>> points_;
};

}  // namespace

ClockWait::RealTime ClockWait::realAfter(double seconds) {
    if (!(seconds < 1e9)) return realNever();
    const auto now = std::chrono::steady_clock::now();
    if (seconds <= 0) return now;
    return now +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

bool ClockWait::reached(double deadline) { return Clock::monotonic() >= deadline - kSlack; }

void ClockWait::wakeAll() { WakeRegistry::shared().wakeAll(); }

ClockWait::Registration::~Registration() {
    if (id_ != 0) WakeRegistry::shared().remove(id_);
}

void ClockWait::Registration::ensure(const std::shared_ptr<WaitPoint>& point) {
    if (id_ == 0) id_ = WakeRegistry::shared().add(point);
}

bool ClockWait::waitOnce(const std::shared_ptr<WaitPoint>& point, std::unique_lock<std::mutex>& lock,
                         double clockDeadline, RealTime realDeadline, Registration& registration) {
    const bool isVirtual = Clock::isVirtual();
    // Register before reading the clock, so an advance in between still wakes us.
    if (isVirtual && clockDeadline != kNever) registration.ensure(point);
    const double now = Clock::monotonic();
    if (now >= clockDeadline - kSlack) return false;
    const auto realNow = std::chrono::steady_clock::now();
    if (realNow >= realDeadline) return false;

    auto wake = realDeadline;
    if (wake - realNow > kModeRecheck) wake = realNow + kModeRecheck;
    if (!isVirtual && clockDeadline != kNever) {
        const auto untilDeadline = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(clockDeadline - now));
        if (realNow + untilDeadline < wake) wake = realNow + untilDeadline;
    }
    point->cv.wait_until(lock, wake);
    return true;
}

}  // namespace plat

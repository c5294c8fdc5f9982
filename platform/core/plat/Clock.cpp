#include "plat/Clock.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

namespace plat {
namespace {

struct ClockState {
    std::mutex mutex;  // guards the fields below
    bool isVirtual = false;
    double virtualWall = 0;
    double virtualMonotonic = 0;
    int nextListenerId = 1;
    std::vector<std::pair<int, std::function<void()>>> listeners;

    // Held while listeners are being called, so that removal can wait for a
    // call in flight. Recursive: a listener may remove itself or advance.
    std::recursive_mutex callMutex;

    static ClockState& shared() {
        static ClockState state;
        return state;
    }
};

double realWall() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double realMonotonic() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

double Clock::now() {
    auto& s = ClockState::shared();
    std::lock_guard lock(s.mutex);
    return s.isVirtual ? s.virtualWall : realWall();
}

double Clock::monotonic() {
    auto& s = ClockState::shared();
    std::lock_guard lock(s.mutex);
    return s.isVirtual ? s.virtualMonotonic : realMonotonic();
}

void Clock::useVirtual(double startWall) {
    auto& s = ClockState::shared();
    std::lock_guard lock(s.mutex);
    if (!s.isVirtual) s.virtualMonotonic = realMonotonic();
    s.isVirtual = true;
    s.virtualWall = startWall;
}

void Clock::useReal() {
    auto& s = ClockState::shared();
    std::lock_guard lock(s.mutex);
    s.isVirtual = false;
}

bool Clock::isVirtual() {
    auto& s = ClockState::shared();
    std::lock_guard lock(s.mutex);
    return s.isVirtual;
}

bool Clock::advance(double seconds) {
    auto& s = ClockState::shared();
    {
        std::lock_guard lock(s.mutex);
        if (!s.isVirtual || !(seconds >= 0)) return false;
        s.virtualWall += seconds;
        s.virtualMonotonic += seconds;
    }
    std::lock_guard callLock(s.callMutex);
    std::vector<int> ids;
    {
        std::lock_guard lock(s.mutex);
        ids.reserve(s.listeners.size());
        for (const auto& entry : s.listeners) ids.push_back(entry.first);
    }
    for (int id : ids) {
        std::function<void()> listener;
        {
            std::lock_guard lock(s.mutex);
            auto it =
                std::find_if(s.listeners.begin(), s.listeners.end(), [id](const auto& e) { return e.first == id; });
            if (it == s.listeners.end()) continue;  // removed by an earlier listener
            listener = it->second;
        }
        listener();
    }
    return true;
}

int Clock::addListener(std::function<void()> listener) {
    auto& s = ClockState::shared();
    std::lock_guard lock(s.mutex);
    int id = s.nextListenerId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Clock::removeListener(int id) {
    auto& s = ClockState::shared();
    std::function<void()> removed;  // destroyed outside the lock
    {
        std::lock_guard lock(s.mutex);
        auto it = std::find_if(s.listeners.begin(), s.listeners.end(), [id](const auto& e) { return e.first == id; });
        if (it == s.listeners.end()) return;
        removed = std::move(it->second);
        s.listeners.erase(it);
    }
    // Wait until a notification running on another thread has finished.
    std::lock_guard callLock(s.callMutex);
}

}  // namespace plat

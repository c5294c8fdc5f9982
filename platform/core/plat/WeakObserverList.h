#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

// Observers held weakly, each once, in the order they were added.
// Thread-safe: every member takes the list's own lock. Callers notify the
// observers from the snapshot `live()` gives, never under the lock, so an
// observer may add or remove observers while it is told.
template <typename Observer>
class WeakObserverList {
public:
    using ObserverPtr = std::shared_ptr<Observer>;

    // Adds the observer unless it is null or already present.
    void add(const ObserverPtr& observer) {
        if (!observer) {
            return;
        }
        std::lock_guard lock(mutex_);
        if (std::none_of(observers_.begin(), observers_.end(),
                         [&](const auto& weak) { return weak.lock() == observer; })) {
            observers_.push_back(observer);
        }
    }

    // Removes the observer, and every observer gone meanwhile; a null one is ignored.
    void remove(const ObserverPtr& observer) {
        if (!observer) {
            return;
        }
        std::lock_guard lock(mutex_);
        std::erase_if(observers_, [&](const auto& weak) {
            const auto strong = weak.lock();
            return !strong || strong == observer;
        });
    }

    // The observers still alive, in order; the gone ones are forgotten.
    std::vector<ObserverPtr> live() {
        std::lock_guard lock(mutex_);
        std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
        std::vector<ObserverPtr> result;
        for (const auto& weak : observers_) {
            if (auto strong = weak.lock()) {
                result.push_back(std::move(strong));
            }
        }
        return result;
    }

private:
    std::mutex mutex_;  // observers_
    std::vector<std::weak_ptr<Observer>> observers_;
};

}  // namespace plat

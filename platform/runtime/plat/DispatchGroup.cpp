#include "plat/DispatchGroup.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "plat/Clock.h"
#include "plat/ClockWait.h"
#include "plat/ScopeExit.h"

namespace plat {

struct DispatchGroup::State {
    std::shared_ptr<WaitPoint> point = std::make_shared<WaitPoint>();
    long count = 0;  // guarded by point->mutex, as is `waiting`
    std::vector<std::pair<std::shared_ptr<DispatchQueue>, DispatchQueue::Block>> waiting;
};

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

void DispatchGroup::enter() {
    std::lock_guard lock(state_->point->mutex);
    ++state_->count;
}

void DispatchGroup::leave() {
    std::vector<std::pair<std::shared_ptr<DispatchQueue>, DispatchQueue::Block>> ready;
    {
        std::lock_guard lock(state_->point->mutex);
        if (state_->count <= 0) {
            std::fprintf(stderr, "plat: DispatchGroup::leave without a matching enter\n");
            std::abort();
        }
        if (--state_->count == 0) ready.swap(state_->waiting);
    }
    state_->point->cv.notify_all();
    for (auto& [queue, block] : ready) queue->async(std::move(block));
}

void DispatchGroup::async(const std::shared_ptr<DispatchQueue>& queue, DispatchQueue::Block block) {
    enter();
    queue->async([group = *this, block = std::move(block)]() mutable {
        ScopeExit leave([&] { group.leave(); });
        block();
    });
}

void DispatchGroup::wait() const {
    std::unique_lock lock(state_->point->mutex);
    ClockWait::waitUntil(state_->point, lock, ClockWait::kNever, ClockWait::realNever(),
                         [this] { return state_->count == 0; });
}

bool DispatchGroup::wait(double seconds) const {
    const double deadline = Clock::monotonic() + seconds;
    std::unique_lock lock(state_->point->mutex);
    return ClockWait::waitUntil(state_->point, lock, deadline, ClockWait::realNever(),
                                [this] { return state_->count == 0; });
}

void DispatchGroup::notify(const std::shared_ptr<DispatchQueue>& queue, DispatchQueue::Block block) {
    {
        std::lock_guard lock(state_->point->mutex);
        if (state_->count > 0) {
            state_->waiting.emplace_back(queue, std::move(block));
            return;
        }
    }
    queue->async(std::move(block));
}

}  // namespace plat

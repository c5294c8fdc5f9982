#include "plat/DispatchTimerSource.h"

#include "plat/Date.h"
#include "plat/DispatchQueue.h"
#include "plat/RunLoop.h"
#include "plat/Timer.h"

namespace plat {

struct DispatchTimerSource::State {
    std::shared_ptr<DispatchQueue> queue;
    std::mutex mutex;  // guards the fields below
    Handler handler;
    std::shared_ptr<Timer> timer;
    bool started = false;
    bool cancelled = false;
};

DispatchTimerSource::DispatchTimerSource(std::shared_ptr<DispatchQueue> queue, double delay, double interval,
                                         Handler handler)
    : delay_(delay < 0 ? 0 : delay), interval_(interval > 0 ? interval : 0), state_(std::make_shared<State>()) {
    state_->queue = queue ? std::move(queue) : DispatchQueue::main();
    state_->handler = std::move(handler);
}

std::shared_ptr<DispatchTimerSource> DispatchTimerSource::make(std::shared_ptr<DispatchQueue> queue, double delay,
                                                               double interval, Handler handler) {
    return std::shared_ptr<DispatchTimerSource>(
        new DispatchTimerSource(std::move(queue), delay, interval, std::move(handler)));
}

std::shared_ptr<DispatchTimerSource> DispatchTimerSource::scheduled(std::shared_ptr<DispatchQueue> queue, double delay,
                                                                    double interval, Handler handler) {
    auto source = make(std::move(queue), delay, interval, std::move(handler));
    source->start();
    return source;
}

DispatchTimerSource::~DispatchTimerSource() { cancel(); }

void DispatchTimerSource::start() {
    // The deadlines are kept by a run-loop timer: on the main run loop for
    // the main queue, else on the loop that hands delayed blocks to queues.
    // Each firing hands one run of the handler to the queue.
    std::weak_ptr<State> weak = state_;
    const bool onMain = state_->queue == DispatchQueue::main();
    auto timer =
        Timer::make(Date::dateWithTimeIntervalSinceNow(delay_), interval_, interval_ > 0, [weak, onMain](Timer&) {
            auto state = weak.lock();
            if (!state) return;
            if (onMain) {
                runHandler(state);
            } else {
                state->queue->async([weak] {
                    if (auto state = weak.lock()) runHandler(state);
                });
            }
        });
    {
        std::lock_guard lock(state_->mutex);
        if (state_->started || state_->cancelled) return;
        state_->started = true;
        state_->timer = timer;
    }
    (onMain ? RunLoop::main() : DispatchQueue::afterLoop()).addTimer(timer);
}

void DispatchTimerSource::runHandler(const std::shared_ptr<State>& state) {
    Handler handler;
    {
        std::lock_guard lock(state->mutex);
        if (state->cancelled) return;
        handler = state->handler;  // a copy: cancel() may run while it does
    }
    if (handler) handler();
}

void DispatchTimerSource::cancel() {
    Handler released;
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(state_->mutex);
        state_->cancelled = true;
        released = std::move(state_->handler);
        state_->handler = nullptr;
        timer = std::move(state_->timer);
    }
    // Outside the lock: the handler's captures may run destructors that reach
    // back here.
    if (timer) timer->invalidate();
}

bool DispatchTimerSource::isCancelled() const {
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

}  // namespace plat

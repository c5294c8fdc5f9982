#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace plat {

class DispatchQueue;

// A timer source on a dispatch queue: its handler runs on the queue, first
// `delay` seconds after start() and then, when `interval` is positive, every
// `interval` seconds, on `plat::Clock` time with no leeway (under the virtual
// clock it fires exactly when a test moves the clock to its deadline). A
// repeating source whose queue fell behind fires once for the missed ticks
// and keeps its grid: the next deadline is the first multiple of the interval
// after the current time.
//
// Ownership: the owner keeps the source; destroying it cancels it. The
// handler should capture its owner weakly, so the source never keeps its
// owner alive. After cancel() the handler is released and never runs again
// (a run already under way on the queue finishes).
//
// Thread safety: every member may be called from any thread.
class DispatchTimerSource {
public:
    using Handler = std::function<void()>;

    // A source on `queue` (a null queue means the main queue), not started.
    static std::shared_ptr<DispatchTimerSource> make(std::shared_ptr<DispatchQueue> queue, double delay,
                                                     double interval, Handler handler);
    // make(), then start().
    static std::shared_ptr<DispatchTimerSource> scheduled(std::shared_ptr<DispatchQueue> queue, double delay,
                                                          double interval, Handler handler);

    ~DispatchTimerSource();
    DispatchTimerSource(const DispatchTimerSource&) = delete;
    DispatchTimerSource& operator=(const DispatchTimerSource&) = delete;

    // Arms the source; later calls do nothing.
    void start();
    // Stops the source for good.
    void cancel();
    bool isCancelled() const;
    bool repeats() const { return interval_ > 0; }
    double interval() const { return interval_; }

private:
    struct State;
    DispatchTimerSource(std::shared_ptr<DispatchQueue> queue, double delay, double interval, Handler handler);
    static void runHandler(const std::shared_ptr<State>& state);

    const double delay_;
    const double interval_;
    std::shared_ptr<State> state_;
};

}  // namespace plat

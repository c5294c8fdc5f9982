#pragma once
// A stopwatch on the platform's monotonic clock (so tests move it with the
// virtual clock). Readings are the ticks of MUPTimeKeeper (the process's one
// tick source); `timeElapsed()` converts the ticks since the start into
// seconds, milliseconds, microseconds or nanoseconds as `convertFormat` asks,
// with MUPTimeKeeper's factors.
//
// Thread safety: `convertFormat` is guarded by the keeper's own lock; the
// start tick and the factor are atomics, so every member may be called from
// any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class MUPPrivateTimeKeeper {
public:
    enum ConvertFormat : std::uint16_t { Seconds = 0, Milliseconds = 1, Microseconds = 2, Nanoseconds = 3 };

    /// One keeper for the process, started when first asked for.
    static const std::shared_ptr<MUPPrivateTimeKeeper>& sharedInstance();
    /// A keeper started at the current tick.
    static std::shared_ptr<MUPPrivateTimeKeeper> init();
    MUPPrivateTimeKeeper();

    /// The current tick of the host clock.
    static std::uint64_t currentTick();

    /// Stops the keeper (start tick 0); timeElapsed() is 0 until it is reset.
    void stopKeeper();
    /// Starts again at the current tick.
    void resetKeeper();
    /// 0 while stopped; else the ticks since the start times convertFactor().
    double timeElapsed() const;

    /// Any value other than 1 to 3 counts as seconds.
    void setConvertFormat(std::uint16_t format);
    std::uint16_t convertFormat() const;

    double convertFactor() const { return factor_.load(); }
    void setConvertFactor(double factor) { factor_.store(factor); }
    std::uint64_t startTime() const { return start_.load(); }
    void setStartTime(std::uint64_t tick) { start_.store(tick); }

private:
    static double factorForFormat(std::uint16_t format);

    mutable std::mutex mutex_;  // guards format_
    std::uint16_t format_ = Seconds;
    std::atomic<double> factor_;
    std::atomic<std::uint64_t> start_;
};

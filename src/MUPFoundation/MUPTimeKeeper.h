#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "plat/Object.h"

// Measures elapsed time on the monotonic platform clock (virtual under test)
// in a chosen unit.
//
// Ticks are microseconds of plat::Clock::monotonic(), never 0 (0 stands for
// "stopped"); the timebase (ticks to nanoseconds) is kNanosecondsPerTick / 1.
// This is the process's one tick source: the DNS cache's keeper
// (MUPPrivateTimeKeeper) counts in the same ticks. Microsecond ticks keep
// the rounding of the clock reading from shifting a difference of readings.
//
// Thread safety: the unit and the factor are guarded by the object's lock;
// the start time is an atomic word.
class MUPTimeKeeper : public plat::Object {
public:
    enum ConvertFormat : std::uint16_t { Seconds = 0, Milliseconds = 1, Microseconds = 2, Nanoseconds = 3 };
    static constexpr std::uint64_t kNanosecondsPerTick = 1000;

    static const std::shared_ptr<MUPTimeKeeper>& sharedInstance();
    // Starts measuring now.
    static std::shared_ptr<MUPTimeKeeper> init();

    // The monotonic clock in ticks.
    static std::uint64_t currentTicks();

    void stopKeeper();
    void resetKeeper();
    // 0.0 when stopped, else the ticks since the start in the chosen unit.
    double timeElapsed();

    std::uint16_t convertFormat() const;
    // 0 seconds (any other value counts as seconds), 1 ms, 2 µs, 3 ns.
    void setConvertFormat(std::uint16_t format);
    // Recomputes, stores and answers the factor from ticks to the unit.
    double convertFactor();
    // The factor from ticks to a unit (any value but 1 to 3 is seconds).
    static double factorForFormat(std::uint16_t format);
    void setConvertFactor(double factor);

    std::uint64_t startTime() const { return startTime_.load(); }
    void setStartTime(std::uint64_t ticks) { startTime_.store(ticks); }

    std::string className() const override { return "MUPTimeKeeper"; }

private:
    MUPTimeKeeper();

    std::atomic<std::uint64_t> startTime_{0};
    mutable std::mutex mutex_;
    std::uint16_t convertFormat_ = Seconds;
    double convertFactor_ = 0;
};

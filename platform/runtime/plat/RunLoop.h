#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "plat/ClockWait.h"
#include "plat/Date.h"

namespace plat {

class Timer;

// An event loop owned by one thread: it runs blocks posted to it and fires
// timers scheduled on it, one turn at a time.
//
// A turn runs every block that was posted before the turn began, in posting
// order, then fires every timer due at the turn's clock reading, in fire-date
// order. Blocks posted during a turn run in a later turn, so a block never
// runs inside the call that posts it. Timer deadlines live on
// `plat::Clock::monotonic()`; under the virtual clock a timer falls due only
// when a test advances the clock past its fire date, and every advance wakes
// waiting loops.
//
// `RunLoop::main()` is the loop of the main thread (see MainThread). Any other
// thread gets its own loop from `current()`; it runs only while that thread
// runs it (`spawnThread()` makes a thread that does nothing else).
//
// Thread safety: perform(), addTimer(), stop() and the queries may be called
// from any thread; the run functions only on the loop's own thread (the
// program aborts otherwise).
class RunLoop : public std::enable_shared_from_this<RunLoop> {
public:
    using Block = std::function<void()>;

    // The main thread's loop; it exists for the whole process.
    static RunLoop& main();
    // The calling thread's loop (the main loop on the main thread), created on
    // first use and destroyed with the thread.
    static RunLoop& current();
    // Starts a thread named `name` that runs a new loop until stop(); answers
    // that loop.
    static std::shared_ptr<RunLoop> spawnThread(const std::string& name);

    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Queues a block for a later turn.
    void perform(Block block);

    // Schedules a timer on this loop; the loop keeps it until it is
    // invalidated (a non-repeating timer invalidates itself after firing). A
    // timer belongs to one loop: adding it elsewhere, or adding an
    // invalidated timer, does nothing.
    void addTimer(const std::shared_ptr<Timer>& timer);

    // Runs turns until stop() is called.
    void run();
    // Runs turns until the clock reaches `date` or stop() is called.
    void runUntil(Date date);
    // Runs one turn. When nothing is ready it first waits for a posted block,
    // a due timer or a clock advance, for at most `maxRealWait` seconds of
    // real time (a guard: under the virtual clock, time only moves when a test
    // advances it). Answers whether a block ran or a timer fired.
    bool runOnce(double maxRealWait = 0);
    // Makes the innermost run() or runUntil() of this loop return after its
    // current turn; when none is running, the next one returns after one turn.
    void stop();

    // True on the thread this loop belongs to.
    bool isCurrent() const;

    // Queries for harnesses and diagnostics.
    // The earliest deadline of a scheduled timer, on Clock::monotonic().
    std::optional<double> nextTimerDeadline() const;
    std::size_t timerCount() const;
    std::size_t pendingBlockCount() const;
    // True when a turn now would run a block or fire a timer.
    bool hasReadyWork() const;
    // For a loop run by another thread: waits until that thread has finished
    // everything ready now (posted blocks and timers due at the current clock
    // reading). Answers false when `maxRealSeconds` of real time passed first.
    bool waitUntilIdle(double maxRealSeconds) const;

private:
    friend class Timer;
    using TimerKey = std::pair<double, std::uint64_t>;  // deadline, scheduling order

    struct PrivateTag {};

public:
    // Use main(), current() or spawnThread().
    RunLoop(PrivateTag, std::thread::id owner, bool isMain);

private:
    bool runTurn();
    // Waits until a block is posted, stop() is called, a timer is due or the
    // clock reaches `clockLimit`; false when `realDeadline` passed first.
    bool waitForWork(ClockWait::RealTime realDeadline, double clockLimit);
    void requireCurrent(const char* what) const;
    bool readyLocked(double now) const;

    // Timer bookkeeping, called by Timer.
    void rescheduleTimer(const std::shared_ptr<Timer>& timer, double deadline);
    void removeTimer(Timer& timer);
    void timerFired(const std::shared_ptr<Timer>& timer, double turnNow);
    void insertTimerLocked(const std::shared_ptr<Timer>& timer, double deadline);

    const std::thread::id owner_;
    const bool isMain_;
    const std::shared_ptr<WaitPoint> point_;  // its mutex guards the fields below

    std::deque<Block> posted_;
    std::map<TimerKey, std::shared_ptr<Timer>> timers_;
    std::uint64_t nextTimerOrder_ = 0;
    bool stopRequested_ = false;
    bool changed_ = false;  // the timer set changed since the loop began waiting
    bool inTurn_ = false;
};

}  // namespace plat

#include "support/RunLoopPump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "plat/Clock.h"
#include "plat/ClockWait.h"
#include "plat/DispatchQueue.h"
#include "plat/MainThread.h"
#include "plat/RunLoop.h"

namespace plat::test {
namespace {

// Turns after which runPending() assumes a block keeps re-posting itself.
constexpr int kMaxPendingTurns = 100000;
// Steps after which advance() assumes a timer keeps falling due at once.
constexpr int kMaxAdvanceSteps = 1000000;
// Longest real-time wait on the main loop before the condition is checked
// again (it may depend on other threads, which do not wake the main loop).
constexpr double kPollSlice = 0.01;
// Real-time guard for a loop thread to catch up with an advance.
constexpr double kSettleGuard = 10;

bool onMainThread(const char* what) {
    if (!MainThread::isAdopted()) MainThread::adoptCurrentThread();
    if (MainThread::isCurrent()) return true;
    ADD_FAILURE() << what << " must be called on the main thread";
    return false;
}

std::optional<double> earliest(std::optional<double> a, std::optional<double> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

// Lets the dispatch-after loop hand over what is due, then runs the main loop.
void settle() {
    if (!DispatchQueue::afterLoop().waitUntilIdle(kSettleGuard * guardScale()))
        ADD_FAILURE() << "the dispatch-after loop did not catch up with the clock";
    runPending();
}

}  // namespace

double guardScale() {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    return 10;
#else
    return 1;
#endif
}

bool runUntil(const std::function<bool()>& cond, double maxSeconds) {
    if (!onMainThread("runUntil")) return false;
    const auto guard = ClockWait::realAfter(maxSeconds * guardScale());
    auto& loop = RunLoop::main();
    while (!cond()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= guard) {
            ADD_FAILURE() << "runUntil: condition not met within " << maxSeconds * guardScale() << " s of real time";
            return false;
        }
        const double left = std::chrono::duration<double>(guard - now).count();
        loop.runOnce(std::min(left, kPollSlice));
    }
    return true;
}

void runPending() {
    if (!onMainThread("runPending")) return;
    auto& loop = RunLoop::main();
    for (int turns = 0; loop.hasReadyWork(); ++turns) {
        if (turns == kMaxPendingTurns) {
            ADD_FAILURE() << "runPending: the main run loop never ran dry";
            return;
        }
        loop.runOnce(0);
    }
}

void advance(double seconds) {
    if (!onMainThread("advance")) return;
    if (!Clock::isVirtual()) {
        ADD_FAILURE() << "advance needs the virtual clock (VirtualClockScope)";
        return;
    }
    const double target = Clock::monotonic() + std::max(seconds, 0.0);
    settle();
    for (int steps = 0;; ++steps) {
        if (steps == kMaxAdvanceSteps) {
            ADD_FAILURE() << "advance: timers keep falling due without the clock moving";
            return;
        }
        const auto next = earliest(RunLoop::main().nextTimerDeadline(), DispatchQueue::afterLoop().nextTimerDeadline());
        if (!next || *next > target + ClockWait::kSlack) break;
        const double step = *next - Clock::monotonic();
        if (step > 0) Clock::advance(step);
        settle();
    }
    const double rest = target - Clock::monotonic();
    if (rest > 0) Clock::advance(rest);
    settle();
}

VirtualClockScope::VirtualClockScope(double startWall) : wasVirtual_(Clock::isVirtual()) {
    Clock::useVirtual(startWall);
}

VirtualClockScope::~VirtualClockScope() {
    if (!wasVirtual_) Clock::useReal();
}

}  // namespace plat::test

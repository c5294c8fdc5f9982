#include "plat/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "plat/Date.h"

namespace plat {
namespace {

// Every test leaves the process on the real clock.
class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::useReal(); }
};

TEST_F(ClockTest, VirtualTimeStandsStillUntilAdvanced) {
    Clock::useVirtual(1000.0);
    ASSERT_TRUE(Clock::isVirtual());
    const double monotonicStart = Clock::monotonic();
    EXPECT_EQ(Clock::now(), 1000.0);
    EXPECT_EQ(Date::now(), Date(1000.0));
    EXPECT_EQ(Clock::now(), 1000.0);

    EXPECT_TRUE(Clock::advance(2.5));
    EXPECT_EQ(Clock::now(), 1002.5);
    EXPECT_EQ(Clock::monotonic(), monotonicStart + 2.5);
    EXPECT_FALSE(Clock::advance(-1));
    EXPECT_EQ(Clock::now(), 1002.5);

    // Restarting virtual time moves the wall clock only.
    Clock::useVirtual(0);
    EXPECT_EQ(Clock::now(), 0.0);
    EXPECT_EQ(Clock::monotonic(), monotonicStart + 2.5);
}

TEST_F(ClockTest, RealModeRefusesToAdvance) {
    EXPECT_FALSE(Clock::isVirtual());
    EXPECT_FALSE(Clock::advance(10));
    const double before = Clock::monotonic();
    EXPECT_GE(Clock::monotonic(), before);
    EXPECT_GT(Clock::now(), 1.6e9);  // a plausible wall clock
}

TEST_F(ClockTest, ListenersRunAfterEachAdvanceUntilRemoved) {
    Clock::useVirtual(0);
    std::vector<double> seen;
    int id = Clock::addListener([&seen] { seen.push_back(Clock::now()); });
    Clock::advance(1);
    Clock::advance(2);
    Clock::removeListener(id);
    Clock::advance(3);
    EXPECT_EQ(seen, (std::vector<double>{1, 3}));
}

TEST_F(ClockTest, ListenerMayRemoveItselfAndOthers) {
    Clock::useVirtual(0);
    int calls = 0;
    int second = 0;
    int first = Clock::addListener([&] {
        ++calls;
        Clock::removeListener(first);
        Clock::removeListener(second);
    });
    second = Clock::addListener([&] { ADD_FAILURE() << "removed before its turn"; });
    Clock::advance(1);
    Clock::advance(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(ClockTest, RemovalFromAnotherThreadEndsCalls) {
    Clock::useVirtual(0);
    std::atomic<int> calls{0};
    std::atomic<bool> removed{false};
    std::atomic<int> callsAfterRemoval{0};
    int id = Clock::addListener([&] {
        ++calls;
        if (removed.load()) ++callsAfterRemoval;
    });
    std::thread advancer([] {
        for (int i = 0; i < 2000; ++i) Clock::advance(0.001);
    });
    while (calls.load() < 10) std::this_thread::yield();
    Clock::removeListener(id);
    removed = true;
    advancer.join();
    EXPECT_EQ(callsAfterRemoval.load(), 0);
}

}  // namespace
}  // namespace plat

#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "support/RunLoopPump.h"

namespace plat::test {

// Runs blocking `work` on a worker thread while the main run loop keeps
// turning, for calls that wait on blocks posted to the main loop. Fails the
// test when `maxSeconds` of real time (a guard against a hang) pass first.
inline void offMain(const std::function<void()>& work, double maxSeconds) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    const bool finished = runUntil([&] { return done.load(); }, maxSeconds);
    worker.join();
    ASSERT_TRUE(finished);
}

}  // namespace plat::test

#include <gtest/gtest.h>

#include "plat/MainThread.h"

// The test thread is the main thread: recorders and players keep time with
// timers of the main run loop, which the tests pump.
int main(int argc, char** argv) {
    plat::MainThread::adoptCurrentThread();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

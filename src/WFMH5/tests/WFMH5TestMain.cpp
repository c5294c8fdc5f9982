#include <gtest/gtest.h>

#include "plat/MainThread.h"

// The test thread is the main thread: screens, web views and their scripts
// live on it, and tests pump its run loop to let loads complete.
int main(int argc, char** argv) {
    plat::MainThread::adoptCurrentThread();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

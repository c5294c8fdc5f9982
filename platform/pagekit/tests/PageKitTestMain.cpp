#include <gtest/gtest.h>

#include "plat/MainThread.h"

// The test thread is the main thread: boards, messages and models live on it.
int main(int argc, char** argv) {
    plat::MainThread::adoptCurrentThread();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

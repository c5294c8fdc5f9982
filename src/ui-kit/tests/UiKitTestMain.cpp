#include <gtest/gtest.h>

#include "plat/MainThread.h"
#include "ui-kit/Navigation/MUINavigationHooks.h"

// The test thread is the main thread: UI objects live on it and tests pump its run loop.
int main(int argc, char** argv) {
    plat::MainThread::adoptCurrentThread();
    mui_loadNavigationHooks();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include <gtest/gtest.h>

#include "AppTestComponents.h"
#include "app/AppProcessEntry.h"
#include "plat/MainThread.h"

// The test thread is the main thread: tests pump the main run loop on it.
int main(int argc, char** argv) {
    plat::MainThread::adoptCurrentThread();
    AppShellRegisterClasses();
    registerAppTestComponents();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

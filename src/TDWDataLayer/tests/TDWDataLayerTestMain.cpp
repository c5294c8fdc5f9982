#include <gtest/gtest.h>

#include "plat/MainThread.h"

int main(int argc, char** argv) {
    plat::MainThread::adoptCurrentThread();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

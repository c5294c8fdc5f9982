#include <gtest/gtest.h>

#include <cstring>

#include "RecentSecondProcess.h"
#include "plat/MainThread.h"

int main(int argc, char** argv) {
    plat::MainThread::adoptCurrentThread();
    // The same executable serves as the second process of the recent-list tests.
    if (argc > 1 && std::strcmp(argv[1], smiley_test::kReadRecentFlag) == 0) {
        return smiley_test::readRecentInSecondProcess(argc - 2, argv + 2);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include <gtest/gtest.h>

#include "ChildProcess.h"

int main(int argc, char** argv) {
    if (int code = plat::storage_test::runChildJobIfRequested(argc, argv); code >= 0) return code;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

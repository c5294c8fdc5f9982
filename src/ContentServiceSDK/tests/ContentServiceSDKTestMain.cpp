#include <gtest/gtest.h>

#include "ContentServiceSDK/CSException.h"
#include "plat/MainThread.h"

int main(int argc, char** argv) {
    plat::MainThread::adoptCurrentThread();
    // Tests drive log uploads themselves; a pass started by the schedule or
    // the record count would zip the exception log under them.
    CSException::setUploadsAutomatically(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

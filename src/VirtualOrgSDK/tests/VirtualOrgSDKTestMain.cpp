#include <gtest/gtest.h>

#include "plat/Bundle.h"
#include "plat/MainThread.h"

int main(int argc, char** argv) {
    plat::MainThread::adoptCurrentThread();
    plat::Bundle::setMainBundlePath(APP_SOURCE_DIR "/bundle");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

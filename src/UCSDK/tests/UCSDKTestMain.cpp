#include <gtest/gtest.h>

#include <cstring>

#include "UCSecondProcess.h"
#include "plat/Bundle.h"
#include "plat/MainThread.h"

int main(int argc, char** argv) {
    plat::MainThread::adoptCurrentThread();
    plat::Bundle::setMainBundlePath(APP_SOURCE_DIR "/bundle");
    // The same executable serves as the second process of the keychain tests.
    if (argc > 1 && std::strcmp(argv[1], uc::test::kSecondProcessFlag) == 0) {
        return uc::test::runSecondProcess(argc - 2, argv + 2);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

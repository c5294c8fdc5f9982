#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "IMSDK/src/IMCore/IMCoreMessage.h"
#include "IMSDK/src/Manager/IMSManager.h"
#include "plat/Bundle.h"
#include "plat/MainThread.h"
#include "plat/Sandbox.h"
#include "plat/UserDefaults.h"
#include "IMSDKTestSupport.h"

namespace {

// The same executable is the second process of some tests: it prints what a
// fresh process sees.
int runSecondProcess(int argc, char** argv) {
    const std::string command = argc > 0 ? argv[0] : "";
    if (command == "first-seq") {
        std::printf("%d\n", IMCoreMessage::initWithType(IMCoreNotifyConnectionStatus)->seq());
        return 0;
    }
    if (command == "tokens" && argc > 2) {
        plat::Sandbox::setHome(argv[1]);
        plat::Bundle::setMainBundlePath(argv[2]);
        auto defaults = plat::UserDefaults::standard();
        std::printf("%s\n%s\n", defaults->stringForKey(IMSManager::kAPNSTokenKey).c_str(),
                    defaults->stringForKey(IMSManager::kVoIPTokenKey).c_str());
        return 0;
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    plat::MainThread::adoptCurrentThread();
    if (argc > 1 && std::strcmp(argv[1], ims::test::kSecondProcessFlag) == 0) {
        return runSecondProcess(argc - 2, argv + 2);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

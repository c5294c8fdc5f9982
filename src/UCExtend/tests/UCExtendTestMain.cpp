#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "UCExtend/UCEUserInfoCache.h"
#include "UCSDK/UCCurrentUser.h"
#include "UCSDK/UCEnvironment.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UCUser.h"
#include "plat/Bundle.h"
#include "plat/Json.h"
#include "plat/MainThread.h"
#include "plat/Sandbox.h"
#include "support/RunLoopPump.h"

namespace {

/// The second process of the cache tests: signs in from the keychain of the
/// home given, looks one uid up and prints what answered as one JSON line.
/// Arguments: home folder, user-centre base URL, uid.
int runSecondProcess(int argc, char** argv) {
    if (argc < 3) return 2;
    plat::Sandbox::setHome(argv[0]);
    const std::string base = argv[1];
    UCEnvironment::setEnvironmentBases(2, {base, "", base + "/direct", base + "/cdn"});
    UCEnvironment::setServiceEnvironment(2);
    std::thread([] { UCManager::loginWithStoredToken(nullptr); }).join();
    plat::Dictionary result;
    bool done = false;
    UCEUserInfoCache::sharedUserInfoCache()->userInfoWithUid(
        std::stoull(argv[2]),
        [&](const std::shared_ptr<UCUser>& user, std::int64_t source, const std::optional<plat::Error>&) {
            result.set("source", source);
            result.set("nick_name", user ? user->nickName() : std::string());
            done = true;
        });
    plat::test::runUntil([&] { return done; }, 10);
    std::printf("RESULT %s\n", plat::Json::write(plat::Value(result)).valueOr(std::string("{}")).c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    plat::MainThread::adoptCurrentThread();
    plat::Bundle::setMainBundlePath(APP_SOURCE_DIR "/bundle");
    if (argc > 1 && std::strcmp(argv[1], "--uce-second-process") == 0) return runSecondProcess(argc - 2, argv + 2);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

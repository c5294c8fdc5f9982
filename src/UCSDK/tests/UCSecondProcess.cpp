#include "UCSecondProcess.h"

#include <cstdio>
#include <string>
#include <thread>

#include "UCPeer.h"
#include "UCSDK/UCCurrentUser.h"
#include "UCSDK/UCEnvironment.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UCUser.h"
#include "plat/Json.h"
#include "plat/Sandbox.h"

namespace uc::test {

int runSecondProcess(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string home = argv[0];
    const std::string base = argv[1];
    plat::Sandbox::setHome(home);
    UCEnvironment::setEnvironmentBases(2, {base, "", "", ""});
    UCEnvironment::setServiceEnvironment(2);

    plat::Dictionary result;
    std::thread([&] {
        plat::Error error;
        auto user = UCManager::loginWithStoredToken(&error);
        result.set("signed_in", user != nullptr);
        result.set("uid", user ? user->uid() : 0);
        result.set("nick_name", user && user->user() ? user->user()->nickName() : std::string());
        result.set("error", error.localizedDescription());
        plat::Error echoError;
        plat::Value echo =
            std::make_shared<PeerPathDao>(base + "/v0.93/echo/second")->get(plat::Value(), "", &echoError);
        result.set("echo_ok", echo["ok"].asBool());
    }).join();
    std::printf("RESULT %s\n", plat::Json::write(plat::Value(result)).valueOr(std::string("{}")).c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace uc::test

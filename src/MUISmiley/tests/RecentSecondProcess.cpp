#include "RecentSecondProcess.h"

#include <iostream>

#include "MUISmiley/MUISmileyManager.h"
#include "WFMKit/WFMConfigSharedReaders.h"
#include "plat/Bundle.h"
#include "plat/Sandbox.h"

namespace smiley_test {

int readRecentInSecondProcess(int argc, char** argv) {
    if (argc < 2) return 2;
    plat::Sandbox::setHome(argv[0]);
    plat::Bundle::setMainBundlePath(argv[1]);
    WFMConfigSharedReaders::environment([] { return std::int64_t{8}; });
    const auto manager = MUISmileyManager::instance();
    manager->loadRecentSmileyForLoginUser();
    for (const auto& entry : manager->arrRecentSmiley()) {
        std::cout << entry["smileyType"].asString() << ":" << entry["smileyId"].asString() << entry["emoji"].asString()
                  << "\n";
    }
    return 0;
}

}  // namespace smiley_test

#include "app/ApplicationMain.h"

#include <cstdio>
#include <string>

#include "plat/Application.h"
#include "plat/ClassRegistry.h"
#include "plat/RunLoop.h"

int applicationMain(int, char**, std::string_view applicationClassName, std::string_view delegateClassName,
                    std::function<void()> didLaunch) {
    auto& registry = plat::ClassRegistry::shared();
    auto application = registry.createAs<plat::Application>(applicationClassName);
    auto delegate = registry.createAs<plat::ApplicationDelegate>(delegateClassName);
    if (!application || !delegate) {
        std::fprintf(stderr, "cannot make the application (%s) or its delegate (%s)\n",
                     std::string(applicationClassName).c_str(), std::string(delegateClassName).c_str());
        return 1;
    }
    plat::Application::setShared(application);
    application->setDelegate(delegate);
    plat::RunLoop::main().perform([didLaunch = std::move(didLaunch)] {
        plat::Application::shared().simulateLaunch();
        if (didLaunch) {
            didLaunch();
        }
    });
    plat::RunLoop::main().run();
    plat::Application::shared().simulateTerminate();
    return 0;
}

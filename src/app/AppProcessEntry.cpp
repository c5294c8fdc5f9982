#include "app/AppProcessEntry.h"

#include "CommonFileTransmission/CommonFileTransmissionComponent.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/WFMKitClasses.h"
#include "WFMKit/WFMStartupTiming.h"
#include "app/AppDelegate.h"
#include "app/ApplicationMain.h"
#include "app/WFMApplication.h"
#include "plat/ClassRegistry.h"
#include "plat/Date.h"
#include "plat/Format.h"
#include "zideredirConfig/ZideredirConfigManager.h"

void AppShellRegisterClasses() {
    WFMKitRegisterClasses();
    CommonFileTransmissionRegisterClasses();
    zideredirConfigRegisterClasses();
    auto& registry = plat::ClassRegistry::shared();
    registry.define<WFMApplication>("WFMApplication", "UIApplication");
    registry.define<AppDelegate>("AppDelegate", "UIResponder");
}

int appProcessEntry(int argc, char** argv, std::function<void()> didLaunch) {
    MUPLogError("app launch time：%@", plat::Value(plat::Date::now()));
    wfm_startTag(plat::format("%@", "/"));
    wfm_startTag(plat::format("%@", "/launch"));
    return applicationMain(argc, argv, "WFMApplication", "AppDelegate", std::move(didLaunch));
}

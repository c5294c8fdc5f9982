#include "WFMKit/WFMKitClasses.h"

#include "WFMKit/WFMBaseNavigationController.h"
#include "WFMKit/WFMComponentBase.h"
#include "WFMKit/WFMSystemEventCom.h"
#include "WFMKit/WFMTabItemInfo.h"
#include "plat/ClassRegistry.h"
#include "plat/UIClasses.h"

void WFMKitRegisterClasses() {
    plat::registerUIClasses();
    auto& registry = plat::ClassRegistry::shared();
    registry.define<WFMComponentBase>("WFMComponentBase", "NSObject");
    registry.define<WFMSystemEventCom>("WFMSystemEventCom", "WFMComponentBase");
    registry.define<WFMBaseNavigationController>("WFMBaseNavigationController", "UINavigationController");
    WFMTabItemInfo::registerModel();
}

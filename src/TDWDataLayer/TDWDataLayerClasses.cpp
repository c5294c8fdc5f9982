#include "TDWDataLayer/TDWDataLayerClasses.h"

#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "TDWDataLayer/TDWKIVUtilsJsBridge.h"
#include "TDWDataLayer/TDWLocalStorageBridge.h"
#include "TDWDataLayer/TDWRestDaoBridge.h"
#include "plat/ClassRegistry.h"

void registerTDWDataLayerClasses() {
    TDWExtraErrorInfo::registerClass();
    auto& registry = plat::ClassRegistry::shared();
    registry.define<TDWLocalStorageBridge>("TDWLocalStorageBridge");
    registry.define<TDWRestDaoBridge>("TDWRestDaoBridge");
    registry.define<TDWKIVUtilsJsBridge>("TDWKIVUtilsJsBridge");
}

#include "VirtualOrgSDK/VORGDaoHelper.h"

#include "TDWDataLayer/TDWDataSourceDefine.h"
#include "plat/Bundle.h"
#include "plat/NestedBundle.h"

std::shared_ptr<plat::Bundle> VORGDaoHelper::bundle() { return plat::nestedBundleOfMainBundle(kBundleName); }

plat::Value VORGDaoHelper::fillToJsonDic(std::string_view name) { return tdw_fillToJsonDic(*bundle(), name); }

plat::Value VORGDaoHelper::settings() {
    return tdw_readJsonResource(*bundle(), "vorg_settings").value_or(plat::Value());
}

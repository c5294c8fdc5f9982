#include "UCSDK/UCDaoHelper.h"

#include "TDWDataLayer/TDWDataSourceDefine.h"
#include "plat/Bundle.h"
#include "plat/NestedBundle.h"

std::shared_ptr<plat::Bundle> UCDaoHelper::bundle() { return plat::nestedBundleOfMainBundle(kBundleName); }

plat::Value UCDaoHelper::fillToJsonDic(std::string_view name) { return tdw_fillToJsonDic(*bundle(), name); }

#include "ContentServiceSDK/CSUploadServiceDao.h"

#include "ContentServiceSDK/CSDaoHelper.h"
#include "ContentServiceSDK/CSEnvironment.h"

plat::Value CSUploadServiceDao::detailDataSourceDefine() const { return CSDaoHelper::fillToJsonDic(kDefinitionName); }

void CSUploadServiceDao::bindParam(TDWDataLayerBase& dataLayer) {
    const auto base = CSEnvironment::currentUploadURLWithIndex(0, false);
    if (!base) return;
    plat::Dictionary arguments;
    arguments.set("BaseUrl", plat::Value(*base));
    dataLayer.bindArguments(plat::Value(std::move(arguments)));
}

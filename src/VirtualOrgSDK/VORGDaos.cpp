#include "VirtualOrgSDK/VORGDaos.h"

#include "VirtualOrgSDK/VORGDaoHelper.h"
#include "VirtualOrgSDK/VORGEnvironment.h"

namespace vorgdao {

plat::Value definition(const char* name) { return name ? VORGDaoHelper::fillToJsonDic(name) : plat::Value(); }

void bindBaseURL(TDWDataLayerBase& layer) {
    layer.bindArguments(plat::Value::dictionary({{"BaseUrl", VORGEnvironment::currentAPIURL().value_or("")}}));
}

std::string uriWithBase(const char* format) {
    auto base = VORGEnvironment::currentAPIURL();
    if (!base) return std::string();
    std::string uri = format;
    uri.replace(uri.find("%@"), 2, *base);
    return uri;
}

}  // namespace vorgdao

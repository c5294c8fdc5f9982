#include "UCSDK/UCOrganizationDaos.h"

#include "UCSDK/UCDaoHelper.h"
#include "UCSDK/UCEnvironment.h"
#include "plat/Format.h"

namespace ucdao {

plat::Value definition(const char* name) { return name ? UCDaoHelper::fillToJsonDic(name) : plat::Value(); }

void bindBaseURL(TDWDataLayerBase& layer) {
    layer.bindArguments(plat::Value::dictionary({{"BaseUrl", UCEnvironment::currentAPIURL().value_or("")}}));
}

}  // namespace ucdao

std::string OrganizationAllUserDao::resourceURI() const {
    auto base = UCEnvironment::currentAPIURL();
    if (!base) return std::string();
    return plat::format(
        "%@/organizations/${org_id}/users?update_time=${__timestamp}&$limit=${__count}&$offset=${__start}", *base);
}

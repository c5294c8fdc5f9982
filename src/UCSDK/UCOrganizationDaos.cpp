#include "UCSDK/UCOrganizationDaos.h"

#include "UCSDK/UCDaoHelper.h"
#include "UCSDK/UCEnvironment.h"
#include "plat/Format.h"

namespace ucdao {

plat::Value definition(const char* name) { return name ? UCDaoHelper::fillToJsonDic(name) : plat::Value(); }

void bindBaseURL(TDWDataLayerBase& layer) {
  layer.bindArguments(plat::Value::dictionary({{"BaseUrl", UCEnvironment::currentAPIURL().value_or("")}}));
}

plat::Value withServerPaging(const plat::Value& parameters) {
  const plat::Dictionary* given = parameters.getDictionary();
  if (!given || !given->contains("__count")) return parameters;
  plat::Dictionary out = *given;
  const std::int64_t size = parameters["__count"].asInt();
  const std::int64_t page = parameters["__page"].asInt();
  out.set("uc_limit", size);
  if (given->contains("__start")) {
    out.set("uc_offset", parameters["__start"]);
  } else {
    out.set("uc_offset", size < 0 ? 0 : size * page);
  }
  return plat::Value(std::move(out));
}

}  // namespace ucdao

std::string OrganizationAllUserDao::resourceURI() const {
  auto base = UCEnvironment::currentAPIURL();
  if (!base) return std::string();
  return plat::format("%@/organizations/${org_id}/users?update_time=${__timestamp}&$limit=${__count}&$offset=${__start}",
                      *base);
}

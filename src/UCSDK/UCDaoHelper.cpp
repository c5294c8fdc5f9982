#include "UCSDK/UCDaoHelper.h"

#include <fstream>
#include <sstream>

#include "plat/Bundle.h"
#include "plat/Exception.h"
#include "plat/Format.h"
#include "plat/Json.h"
#include "plat/NestedBundle.h"

std::shared_ptr<plat::Bundle> UCDaoHelper::bundle() { return plat::nestedBundleOfMainBundle(kBundleName); }

plat::Value UCDaoHelper::fillToJsonDic(std::string_view name) {
  auto path = bundle()->pathForResource(name, "json");
  if (path) {
    std::ifstream in(*path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (in) {
      auto parsed = plat::Json::parse(text.str());
      if (parsed) return *parsed;
    }
  }
  throw plat::Exception("NSObjectNotAvailableException", plat::format("数据文件不存在:%@", std::string(name)));
}

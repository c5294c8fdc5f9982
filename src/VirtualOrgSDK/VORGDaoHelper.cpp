#include "VirtualOrgSDK/VORGDaoHelper.h"

#include <fstream>
#include <sstream>

#include "plat/Bundle.h"
#include "plat/Exception.h"
#include "plat/Format.h"
#include "plat/Json.h"
#include "plat/NestedBundle.h"

namespace {

std::optional<std::string> readResource(std::string_view name) {
  auto path = VORGDaoHelper::bundle()->pathForResource(name, "json");
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

plat::Value parsed(const std::string& text) {
  auto value = plat::Json::parse(text, plat::JsonReadOptions{true});
  return value ? *value : plat::Value();
}

}  // namespace

std::shared_ptr<plat::Bundle> VORGDaoHelper::bundle() { return plat::nestedBundleOfMainBundle(kBundleName); }

plat::Value VORGDaoHelper::fillToJsonDic(std::string_view name) {
  auto text = readResource(name);
  if (!text) {
    throw plat::Exception("NSObjectNotAvailableException", plat::format("数据文件不存在:%@", std::string(name)));
  }
  return parsed(*text);
}

plat::Value VORGDaoHelper::settings() {
  auto text = readResource("vorg_settings");
  return text ? parsed(*text) : plat::Value();
}

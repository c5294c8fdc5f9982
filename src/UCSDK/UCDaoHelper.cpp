#include "UCSDK/UCDaoHelper.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "plat/Bundle.h"
#include "plat/Exception.h"
#include "plat/Format.h"
#include "plat/Json.h"

std::shared_ptr<plat::Bundle> UCDaoHelper::bundle() {
  static std::mutex mutex;
  static std::string foundFor;
  static std::shared_ptr<plat::Bundle> found;
  auto main = plat::Bundle::mainBundle();
  std::lock_guard lock(mutex);
  if (!found || foundFor != main->bundlePath()) {
    foundFor = main->bundlePath();
    const std::filesystem::path inner = std::filesystem::path(foundFor) / kBundleName;
    std::error_code ec;
    found = std::filesystem::is_directory(inner, ec) ? plat::Bundle::bundleWithPath(inner.string()) : main;
  }
  return found;
}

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

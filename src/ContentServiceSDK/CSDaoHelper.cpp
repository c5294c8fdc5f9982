#include "ContentServiceSDK/CSDaoHelper.h"

#include <algorithm>
#include <cctype>

#include "plat/Exception.h"
#include "plat/FileManager.h"
#include "plat/Json.h"

namespace {

/// Letters, digits, '_' and '-' only: no path can be smuggled in.
bool isPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(),
                                        [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

[[noreturn]] void throwMissing(const std::string& name) {
    throw plat::Exception(CSDaoHelper::kObjectNotAvailableException, "数据文件不存在:" + name);
}

}  // namespace

std::shared_ptr<plat::Bundle> CSDaoHelper::bundle() {
    auto main = plat::Bundle::mainBundle();
    if (auto path = main->pathForResource(kBundleName, "bundle")) {
        if (auto inner = plat::Bundle::bundleWithPath(*path)) return inner;
    }
    return main;
}

plat::Value CSDaoHelper::fillToJsonDic(const std::string& name) {
    if (!isPlainName(name)) throwMissing(name);
    const auto path = bundle()->pathForResource(name, "json");
    if (!path) throwMissing(name);
    auto bytes = plat::FileManager::readFile(*path);
    if (!bytes.ok()) throwMissing(name);
    plat::JsonReadOptions options;
    options.fragmentsAllowed = true;
    auto parsed = plat::Json::parse(bytes.value(), options);
    if (!parsed.ok()) throwMissing(name);
    return parsed.value();
}

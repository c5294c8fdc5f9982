#pragma once
// Resources of the user centre: its resource bundle ("UCSDKBundle.bundle"
// inside the application's bundle when that folder exists, else the
// application's bundle itself) and the JSON documents in it.
//
// Thread safety: any thread.

#include <memory>
#include <string>
#include <string_view>

#include "plat/Value.h"

namespace plat {
class Bundle;
}

class UCDaoHelper {
public:
    UCDaoHelper() = delete;

    /// Name of the resource folder of the user centre.
    static constexpr const char* kBundleName = "UCSDKBundle.bundle";

    /// The user centre's resource bundle, found once per application bundle.
    static std::shared_ptr<plat::Bundle> bundle();
    /// The parsed JSON document `<name>.json` of that bundle (tdw_fillToJsonDic:
    /// Nil when it does not parse). A missing (or unreadable) document raises
    /// plat::Exception "NSObjectNotAvailableException" with the reason
    /// "数据文件不存在:<name>".
    static plat::Value fillToJsonDic(std::string_view name);
};

#pragma once
// Resources of the virtual organisation: its resource bundle (the folder
// "VirtualOrgSDKBundle.bundle" of the application's bundle when it exists,
// else the application's bundle), found once per application bundle, and
// the JSON documents in it.
//
// Thread safety: any thread.

#include <memory>
#include <string_view>

#include "plat/Value.h"

namespace plat {
class Bundle;
}

class VORGDaoHelper {
public:
    VORGDaoHelper() = delete;

    static constexpr const char* kBundleName = "VirtualOrgSDKBundle.bundle";

    static std::shared_ptr<plat::Bundle> bundle();
    /// The document "<name>.json" parsed with top-level fragments allowed
    /// (Nil when it does not parse). A missing document raises
    /// plat::Exception "NSObjectNotAvailableException" with the reason
    /// "数据文件不存在:<name>".
    static plat::Value fillToJsonDic(std::string_view name);
    /// "vorg_settings.json" of the bundle; Nil when there is none.
    static plat::Value settings();
};

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plat/Value.h"

namespace plat {
class Bundle;
class MemoryCache;
}  // namespace plat

// Helpers of the framework: the data folder of a component, the language
// code of the configuration folders, and the shared cache of parsed skin
// tables.
//
// Thread safety: callable from any thread.
class WFMKitHelper {
public:
    static constexpr const char* kSharedCacheName = "com.qj.kxp.weft.mill.cache";

    WFMKitHelper() = delete;

    // "weft_mill/data/<component id>" ("weft_mill/data/public" without an
    // id), relative to the documents folder, without a leading "/".
    static std::string getDataDirectoryWithComponentID(std::optional<std::string_view> componentID);

    // The language code of the configuration folder: the in-app language's
    // code when one is set, else the system's first preferred language;
    // "zh..." gives "zh-CN", "id..." "id", "th..." "th", anything else "en".
    static std::string getLocalConfig();

    // The cache of parsed colour and font tables (100 entries).
    static const std::shared_ptr<plat::MemoryCache>& sharedMemoryCache();
    static void clearAllCache();

    // The dictionary property list `fileName` of a bundle, through the shared
    // cache under the bundle's identity joined with the file name (a bundle
    // without identity is read every time and not cached). Nil when the file
    // is missing or not a dictionary.
    static plat::Value propertyListTable(const plat::Bundle& bundle, std::string_view fileName);
};

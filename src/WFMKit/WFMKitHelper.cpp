#include "WFMKit/WFMKitHelper.h"

#include "MUPFoundation/MUPI18nManager.h"
#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/MemoryCache.h"
#include "plat/PropertyList.h"

std::string WFMKitHelper::getDataDirectoryWithComponentID(std::optional<std::string_view> componentID) {
    std::string path = "weft_mill/data/";
    path += componentID && !componentID->empty() ? std::string(*componentID) : std::string("public");
    return path;
}

std::string WFMKitHelper::getLocalConfig() {
    std::string code;
    const auto manager = MUPI18nManager::sharedManager();
    const std::int64_t type = manager->currentLanguageType();
    if (type != MUPLanguageTypeFollowSystem) {
        code = MUPI18nManager::languageCodeWithType(type);
    } else {
        const auto preferred = plat::Bundle::preferredLanguages();
        if (!preferred.empty()) {
            code = preferred.front();
        }
    }
    if (code.starts_with("zh")) {
        return "zh-CN";
    }
    if (code.starts_with("id")) {
        return "id";
    }
    if (code.starts_with("th")) {
        return "th";
    }
    return "en";
}

const std::shared_ptr<plat::MemoryCache>& WFMKitHelper::sharedMemoryCache() {
    static const auto cache = std::make_shared<plat::MemoryCache>(kSharedCacheName, 100);
    return cache;
}

void WFMKitHelper::clearAllCache() { sharedMemoryCache()->removeAllObjects(); }

plat::Value WFMKitHelper::propertyListTable(const plat::Bundle& bundle, std::string_view fileName) {
    const auto identity = wfm_identity(bundle);
    std::string key;
    if (identity) {
        key = *identity + "/" + std::string(fileName);
        plat::Value cached = sharedMemoryCache()->objectForKey(key);
        if (!cached.isNil()) {
            return cached;
        }
    }
    plat::Value table;
    if (auto bytes = plat::FileManager::readFile(bundle.bundlePath() + "/" + std::string(fileName)); bytes.ok()) {
        if (auto parsed = plat::PropertyList::read(bytes.value()); parsed.ok() && parsed.value().isDictionary()) {
            table = parsed.value();
        }
    }
    if (identity && !table.isNil()) {
        sharedMemoryCache()->setObject(table, key);
    }
    return table;
}

#include "elearn_zvapi/ZvApiEntity.h"

#include <mutex>

#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/StringUtils.h"

namespace {

struct ClassMaps {
    std::map<std::string, std::string> structMap;
    std::map<std::string, std::string> userMap;
    bool built = false;
    int builds = 0;
};

std::mutex& mapsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, ClassMaps>& classMaps() {
    static std::map<std::string, ClassMaps> maps;
    return maps;
}

}  // namespace

void ZvApiEntity::registerClass() { plat::ClassRegistry::shared().define<ZvApiEntity>("ZvApiEntity", "", nullptr); }

void ZvApiEntity::init() { load(); }

void ZvApiEntity::initWithProperties(const plat::Dictionary& dict) {
    init();
    maptoObject(dict);
}

std::map<std::string, std::string> ZvApiEntity::allKeys() const {
    std::map<std::string, std::string> keys;
    for (const auto& [property, attributes] : plat::ClassRegistry::shared().declaredProperties(className())) {
        keys[property] = property;
    }
    return keys;
}

void ZvApiEntity::mapStructField(const std::string& field, const std::string& dataKey) {
    std::string wanted = plat::lowercase(field);
    for (const auto& [property, attributes] : plat::ClassRegistry::shared().declaredProperties(className())) {
        if (plat::lowercase(property) != wanted) continue;
        std::lock_guard lock(mapsMutex());
        classMaps()[className()].userMap[property] = dataKey;
        return;
    }
}

void ZvApiEntity::maptoObject(const plat::Dictionary& dict) {
    std::map<std::string, std::string> structMap;
    {
        // Built on the first mapping of the class, under the lock, so two
        // threads mapping a new class at once build it once.
        std::lock_guard lock(mapsMutex());
        auto& maps = classMaps()[className()];
        if (!maps.built) {
            maps.structMap = allKeys();
            adjustStructMapWithData(maps.structMap, dict);
            for (const auto& [property, dataKey] : maps.userMap) maps.structMap[property] = dataKey;
            maps.built = true;
            maps.builds += 1;
        }
        structMap = maps.structMap;
    }
    auto& registry = plat::ClassRegistry::shared();
    std::map<std::string, std::string> attributesOf;
    for (const auto& [property, attributes] : registry.declaredProperties(className()))
        attributesOf[property] = attributes;
    for (const auto& [property, dataKey] : structMap) {
        const plat::Value* value = dict.find(dataKey);
        if (value) {
            registry.setValueForKey(*this, property, *value);
        } else if (attributesOf[property].starts_with("T@")) {
            registry.setValueForKey(*this, property, plat::Value());
        }
    }
}

void ZvApiEntity::adjustStructMapWithData(std::map<std::string, std::string>& structMap, const plat::Dictionary& data) {
    for (auto& [property, dataKey] : structMap) {
        std::string lowered = plat::lowercase(property);
        for (const auto& [key, value] : data) {
            if (plat::lowercase(key) == lowered) {
                dataKey = key;
                break;
            }
        }
    }
}

void ZvApiEntity::adjustStructMapFromUserMap(std::map<std::string, std::string>& structMap) const {
    std::lock_guard lock(mapsMutex());
    for (const auto& [property, dataKey] : classMaps()[className()].userMap) structMap[property] = dataKey;
}

std::string elearn_zvapiHelper::resourceBundle() {
    static const std::string path = [] {
        auto main = plat::Bundle::mainBundle();
        auto inner = main->pathForResource("elearn_zvapiBundle", "bundle");
        return inner && plat::FileManager::exists(*inner) ? *inner : main->bundlePath();
    }();
    return path;
}

int ZvApiEntity::structMapBuildCount(const std::string& className) {
    std::lock_guard lock(mapsMutex());
    auto it = classMaps().find(className);
    return it == classMaps().end() ? 0 : it->second.builds;
}

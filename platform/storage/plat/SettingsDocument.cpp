#include "plat/SettingsDocument.h"

#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Json.h"
#include "plat/NestedBundle.h"

namespace plat {

Result<Value> readNestedBundleJsonDictionary(const std::string& bundleName, const std::string& fileName) {
    const auto path = nestedBundleOfMainBundle(bundleName)->pathForResource(fileName, "json");
    if (!path) return Error::make("plat.settings", 1, fileName + ".json not found in " + bundleName);
    auto bytes = FileManager::readFile(*path);
    if (!bytes) return Error::make("plat.settings", 2, *path + " not read: " + bytes.error().localizedDescription());
    auto parsed = Json::parse(*bytes);
    if (!parsed)
        return Error::make("plat.settings", 3, *path + " not parsed: " + parsed.error().localizedDescription());
    if (!parsed->isDictionary()) return Error::make("plat.settings", 4, *path + " does not hold an object");
    return *parsed;
}

}  // namespace plat

#include "plat/NestedBundle.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "plat/Bundle.h"

namespace plat {

std::shared_ptr<Bundle> nestedBundleOfMainBundle(const std::string& folderName) {
    struct Found {
        std::string forMainPath;
        std::shared_ptr<Bundle> bundle;
    };
    static std::mutex mutex;
    static std::map<std::string, Found> found;
    auto main = Bundle::mainBundle();
    std::lock_guard lock(mutex);
    Found& entry = found[folderName];
    if (!entry.bundle || entry.forMainPath != main->bundlePath()) {
        entry.forMainPath = main->bundlePath();
        const std::filesystem::path inner = std::filesystem::path(entry.forMainPath) / folderName;
        std::error_code ec;
        entry.bundle = std::filesystem::is_directory(inner, ec) ? Bundle::bundleWithPath(inner.string()) : main;
    }
    return entry.bundle;
}

}  // namespace plat

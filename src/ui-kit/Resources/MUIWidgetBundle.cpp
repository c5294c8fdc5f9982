#include "ui-kit/Resources/MUIWidgetBundle.h"

#include <map>
#include <mutex>
#include <string>

#include "plat/FileManager.h"

std::shared_ptr<plat::Bundle> mui_widgetResourceBundle(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<plat::Bundle>, std::less<>> found;
    std::lock_guard lock(mutex);
    if (auto it = found.find(name); it != found.end()) return it->second;
    auto bundle = plat::Bundle::mainBundle();
    if (bundle) {
        if (auto path = bundle->pathForResource(name, "bundle"); path && plat::FileManager::exists(*path)) {
            if (auto inner = plat::Bundle::bundleWithPath(*path)) bundle = inner;
        }
    }
    found.emplace(std::string(name), bundle);
    return bundle;
}

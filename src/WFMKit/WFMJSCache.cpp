#include "WFMKit/WFMJSCache.h"

#include <filesystem>
#include <system_error>

#include "MUPFoundationUtils/NSString+MUPEncrypt.h"
#include "plat/FileManager.h"
#include "plat/Image.h"
#include "plat/Sandbox.h"

namespace fs = std::filesystem;

namespace {

struct Store {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> strings;
    std::map<std::string, std::shared_ptr<plat::Image>, std::less<>> images;
};

Store& store() {
    static Store s;
    return s;
}

std::string imagePath(std::string_view key) {
    return (fs::path(plat::Sandbox::cachesDirectory()) / WFMJSCache::kFolderName /
            (mup_md5String32(key).value_or("") + ".png"))
        .string();
}

}  // namespace

std::optional<std::string> WFMJSCache::stringForKey(std::string_view key) {
    std::lock_guard lock(store().mutex);
    const auto found = store().strings.find(key);
    return found == store().strings.end() ? std::nullopt : std::optional<std::string>(found->second);
}

void WFMJSCache::setString(std::optional<std::string> value, std::string_view key) {
    std::lock_guard lock(store().mutex);
    if (value) {
        store().strings.insert_or_assign(std::string(key), std::move(*value));
    } else if (const auto found = store().strings.find(key); found != store().strings.end()) {
        store().strings.erase(found);
    }
}

std::shared_ptr<plat::Image> WFMJSCache::imageForKey(std::string_view key) {
    {
        std::lock_guard lock(store().mutex);
        if (const auto found = store().images.find(key); found != store().images.end()) {
            return found->second;
        }
    }
    auto image = plat::Image::imageWithContentsOfFile(imagePath(key));
    if (image) {
        std::lock_guard lock(store().mutex);
        store().images.insert_or_assign(std::string(key), image);
    }
    return image;
}

bool WFMJSCache::setImage(const std::shared_ptr<plat::Image>& image, std::string_view key) {
    const std::string path = imagePath(key);
    {
        std::lock_guard lock(store().mutex);
        if (image) {
            store().images.insert_or_assign(std::string(key), image);
        } else if (const auto found = store().images.find(key); found != store().images.end()) {
            store().images.erase(found);
        }
    }
    std::error_code error;
    if (!image) {
        fs::remove(path, error);
        return true;
    }
    const auto png = image->pngData();
    if (!png) {
        return false;
    }
    fs::create_directories(fs::path(path).parent_path(), error);
    return plat::FileManager::writeFile(path, *png).ok();
}

void WFMJSCache::clearMemory() {
    std::lock_guard lock(store().mutex);
    store().strings.clear();
    store().images.clear();
}

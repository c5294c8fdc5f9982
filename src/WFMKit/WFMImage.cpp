#include "WFMKit/WFMImage.h"

#include <filesystem>

#include "MUPFoundationUtils/NSString+MUPEncrypt.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Format.h"
#include "plat/Image.h"
#include "plat/MemoryCache.h"
#include "plat/Sandbox.h"

namespace {

struct SplitName {
    std::string base;
    std::string extension;
};

// The name without its extension, and the extension ("png" when none).
SplitName splitExtension(std::string_view path) {
    const std::filesystem::path p{std::string(path)};
    std::string extension = p.extension().string();
    if (extension.empty()) {
        return {std::string(path), "png"};
    }
    std::string base(path.substr(0, path.size() - extension.size()));
    return {std::move(base), extension.substr(1)};
}

std::string scaledCandidate(const SplitName& name, int scale) {
    std::string candidate = name.base;
    if (scale != 1) {
        candidate += plat::format("@%@x", scale);
    }
    candidate += '.';
    candidate += name.extension;
    return candidate;
}

std::string afterPrefix(std::string_view path, const std::string& prefix) {
    if (prefix.empty() || !path.starts_with(prefix)) {
        return {};
    }
    return std::string(path.substr(prefix.size()));
}

}  // namespace

std::shared_ptr<plat::Image> WFMImage::imageFileNamed(std::string_view path) {
    if (path.empty()) {
        return nullptr;
    }
    const std::string key = keyForPath(path);
    if (auto cached = memoryCache()->objectForKey(key).asObjectOf<plat::Image>()) {
        return cached;
    }
    auto image = plat::Image::imageWithContentsOfFile(fullPathForImagePath(path));
    if (image) {
        memoryCache()->setObject(plat::Value(image), key);
    }
    return image;
}

std::string WFMImage::fullPathForImagePath(std::string_view path) {
    const SplitName name = splitExtension(path);
    const int screen = static_cast<int>(plat::Image::preferredScale());
    for (const int scale : {screen, screen == 2 ? 3 : 2, 1}) {
        std::string candidate = scaledCandidate(name, scale);
        if (plat::FileManager::exists(candidate)) {
            return candidate;
        }
    }
    return name.base;
}

std::string WFMImage::keyForPath(std::string_view path) {
    if (const auto main = plat::Bundle::mainBundle()) {
        if (std::string rest = afterPrefix(path, main->bundlePath()); !rest.empty()) {
            return rest;
        }
    }
    if (std::string rest = afterPrefix(path, plat::Sandbox::documentsDirectory()); !rest.empty()) {
        return rest;
    }
    return mup_md5String16(path).value_or(std::string(path));
}

const std::shared_ptr<plat::MemoryCache>& WFMImage::memoryCache() {
    static const auto cache = std::make_shared<plat::MemoryCache>("", 256);
    return cache;
}

#include "WFMKit/WFMSkinCache.h"

#include <filesystem>
#include <system_error>

#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/SafePath.h"
#include "plat/Sandbox.h"
#include "plat/UserDefaults.h"

namespace {

void logRefused(std::string_view style, std::string_view root) {
    MUPLogError("dynamic skin path refused (it leaves the documents folder). style:%@ path:%@", style, root);
}

// The root as a path relative to the documents folder; none when it is an
// absolute path outside it.
std::optional<std::string> rootBelowDocuments(std::string_view root, const std::string& documents) {
    if (!root.starts_with('/')) {
        return std::string(root);
    }
    std::error_code error;
    const auto base = std::filesystem::weakly_canonical(documents, error);
    if (error) {
        return std::nullopt;
    }
    const auto target = std::filesystem::weakly_canonical(std::filesystem::path(root), error);
    if (error) {
        return std::nullopt;
    }
    const auto relative = target.lexically_relative(base);
    if (relative.empty() || *relative.begin() == "..") {
        return std::nullopt;
    }
    return relative == "." ? std::string() : relative.string();
}

// documents/<root>/<style>/<relative>, through the safe join.
std::optional<std::string> styleJoin(std::string_view style, std::string_view root, std::string_view relative) {
    if (!plat::SafePath::isSafeFileName(style)) {
        return std::nullopt;
    }
    const std::string documents = plat::Sandbox::documentsDirectory();
    auto below = rootBelowDocuments(root, documents);
    if (!below) {
        return std::nullopt;
    }
    std::string path = std::move(*below);
    if (!path.empty()) {
        path += '/';
    }
    path += style;
    if (!relative.empty()) {
        path += '/';
        path += relative;
    }
    auto joined = plat::SafePath::join(documents, path);
    if (!joined.ok()) {
        return std::nullopt;
    }
    return joined.value();
}

}  // namespace

std::optional<std::string> WFMSkinCache::dynamicSkinRootDirectoryWithStyle(std::string_view style) {
    const plat::Value root = skinUserDefault()->objectForKey(style);
    if (const auto* text = root.getString()) {
        return *text;
    }
    return std::nullopt;
}

void WFMSkinCache::saveDynamicSkinRootDirectory(std::string_view root, std::string_view style) {
    (void)skinUserDefault()->setString(root, style);
}

std::shared_ptr<plat::UserDefaults> WFMSkinCache::skinUserDefault() {
    return std::make_shared<plat::UserDefaults>(kSuiteName);
}

std::optional<std::string> WFMSkinCache::dynamicSkinBundlePath(std::string_view style, std::string_view relative) {
    const std::string root = dynamicSkinRootDirectoryWithStyle(style).value_or("");
    auto path = styleJoin(style, root, relative);
    if (!path) {
        logRefused(style, root);
    }
    return path;
}

bool WFMSkinCache::acceptsDynamicSkin(std::string_view style, std::string_view root) {
    if (!styleJoin(style, root, {})) {
        logRefused(style, root);
        return false;
    }
    return true;
}

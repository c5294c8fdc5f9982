#include "WFMKit/NSBundle+WFMKitHelper.h"

#include <mutex>

#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/WFMKitHelper.h"
#include "plat/Bundle.h"

namespace {

constexpr std::string_view kWeftMill = "weft_mill";

std::string withFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += '/';
    path += name;
    return path;
}

std::optional<std::string> existingIn(const plat::Bundle& bundle, std::string_view folder,
                                      std::optional<std::string_view> name, std::string_view type) {
    if (!name) {
        return std::nullopt;
    }
    return bundle.pathForResource(*name, type, folder);
}

// A path below the language folder, joined without testing existence.
std::optional<std::string> belowMainDirectory(const plat::Bundle& bundle, std::string_view folder,
                                              std::optional<std::string_view> name) {
    if (!name) {
        return std::nullopt;
    }
    auto main = wfm_mainDirectory(bundle);
    if (!main) {
        return std::nullopt;
    }
    if (!folder.empty()) {
        *main += '/';
        *main += folder;
    }
    return withFolder(*main, *name);
}

std::optional<std::string> mainSubDirectory(const plat::Bundle& bundle, std::string_view folder) {
    auto main = wfm_mainDirectory(bundle);
    if (!main) {
        return std::nullopt;
    }
    return withFolder(*main, folder);
}

struct WeftMillDirectory {
    std::mutex mutex;
    bool computed = false;
    std::optional<std::string> path;
};

WeftMillDirectory& weftMillDirectory() {
    static WeftMillDirectory shared;
    return shared;
}

}  // namespace

void wfm_resetWeftMillDirectoryForTesting() {
    auto& shared = weftMillDirectory();
    std::lock_guard lock(shared.mutex);
    shared.computed = false;
    shared.path.reset();
}

std::shared_ptr<plat::Bundle> wfm_bundle() { return wfm_bundlePrivate(); }

std::shared_ptr<plat::Bundle> wfm_localizationBundleWithClass(std::string_view className, std::string_view bundleName) {
    return wfm_localizationBundlePrivateWithClass(className, bundleName);
}

std::optional<std::string> wfm_weftMillDirectory(const plat::Bundle& bundle) {
    auto& shared = weftMillDirectory();
    std::lock_guard lock(shared.mutex);
    if (!shared.computed) {
        shared.path = bundle.pathForResource(kWeftMill);
        shared.computed = true;
    }
    return shared.path;
}

std::optional<std::string> wfm_weftMillPathForResource(const plat::Bundle& bundle, std::optional<std::string_view> name,
                                                       std::string_view type) {
    return existingIn(bundle, kWeftMill, name, type);
}

std::optional<std::string> wfm_globalAppPathForResource(const plat::Bundle& bundle,
                                                        std::optional<std::string_view> name, std::string_view type) {
    return existingIn(bundle, "weft_mill/app", name, type);
}

std::optional<std::string> wfm_globalAppDirectory(const plat::Bundle& bundle) {
    return bundle.pathForResource("app", {}, kWeftMill);
}

std::optional<std::string> wfm_globalImagesPathForResource(const plat::Bundle& bundle,
                                                           std::optional<std::string_view> name,
                                                           std::string_view type) {
    return existingIn(bundle, "weft_mill/images", name, type);
}

std::optional<std::string> wfm_globalImagesDirectory(const plat::Bundle& bundle) {
    return bundle.pathForResource("images", {}, kWeftMill);
}

std::optional<std::string> wfm_mainDirectory(const plat::Bundle& bundle) {
    for (const std::string& code : {WFMKitHelper::getLocalConfig(), std::string("en"), std::string("zh-CN")}) {
        if (auto path = bundle.pathForResource(code, {}, kWeftMill)) {
            return path;
        }
    }
    return std::nullopt;
}

std::optional<std::string> wfm_pathForResource(const plat::Bundle& bundle, std::optional<std::string_view> name,
                                               std::string_view) {
    return belowMainDirectory(bundle, {}, name);
}

std::optional<std::string> wfm_appPathForResource(const plat::Bundle& bundle, std::optional<std::string_view> name,
                                                  std::string_view) {
    return belowMainDirectory(bundle, "app", name);
}

std::optional<std::string> wfm_appDirectory(const plat::Bundle& bundle) { return mainSubDirectory(bundle, "app"); }

std::optional<std::string> wfm_componentsPathForResource(const plat::Bundle& bundle,
                                                         std::optional<std::string_view> name, std::string_view) {
    return belowMainDirectory(bundle, "components", name);
}

std::optional<std::string> wfm_componentsDirectory(const plat::Bundle& bundle) {
    return mainSubDirectory(bundle, "components");
}

std::optional<std::string> wfm_imagesPathForResource(const plat::Bundle& bundle, std::optional<std::string_view> name,
                                                     std::string_view) {
    return belowMainDirectory(bundle, "images", name);
}

std::optional<std::string> wfm_imagesDirectory(const plat::Bundle& bundle) {
    return mainSubDirectory(bundle, "images");
}

std::optional<std::string> wfm_pagesPathForResource(const plat::Bundle& bundle, std::optional<std::string_view> name,
                                                    std::string_view) {
    return belowMainDirectory(bundle, "pages", name);
}

std::optional<std::string> wfm_pagesDirectory(const plat::Bundle& bundle) { return mainSubDirectory(bundle, "pages"); }

std::optional<std::string> wfm_h5AppDirectory(const plat::Bundle& bundle) {
    return bundle.pathForResource("h5_app", {}, kWeftMill);
}

std::optional<std::string> wfm_h5AppPathForResource(const plat::Bundle& bundle, std::optional<std::string_view> name,
                                                    std::string_view) {
    if (!name) {
        return std::nullopt;
    }
    auto folder = wfm_h5AppDirectory(bundle);
    return folder ? std::optional(withFolder(*folder, *name)) : std::nullopt;
}

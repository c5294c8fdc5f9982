#include "WFMKit/WFMStaticSkin.h"

#include <algorithm>
#include <filesystem>

#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/UIColor+WFMKitHelper.h"
#include "WFMKit/UIFont+WFMKitHelper.h"
#include "WFMKit/UIImage+WFMKitHelper.h"
#include "WFMKit/WFMImage.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Format.h"
#include "plat/Image.h"

std::shared_ptr<WFMStaticSkin> WFMStaticSkin::skinWithStyle(std::string_view style, std::string_view componentID) {
    return std::shared_ptr<WFMStaticSkin>(new WFMStaticSkin(style, componentID));
}

WFMStaticSkin::ImagePtr WFMStaticSkin::imageNamed(std::string_view name) {
    if (auto image = wfm_imageNamed(name, wfm_defaultSkinBundle())) {
        return image;
    }
    const auto main = plat::Bundle::mainBundle();
    const auto path = main && !name.empty() ? main->pathForResource(name) : std::nullopt;
    return path ? WFMImage::imageFileNamed(*path) : nullptr;
}

WFMStaticSkin::ImagePtr WFMStaticSkin::imageNamed(std::string_view name, const BundlePtr& bundle) {
    if (auto image = wfm_imageNamed(name, bundle)) {
        return image;
    }
    return imageNamed(name);
}

WFMStaticSkin::ImagePtr WFMStaticSkin::imageNamed(std::string_view name, std::string_view componentID) {
    return imageNamed(name, componentID, {});
}

WFMStaticSkin::ImagePtr WFMStaticSkin::imageNamed(std::string_view name, std::string_view,
                                                  std::string_view subDirectory) {
    return imageNamed(name, wfm_skinBundleWithComponentId(componentID_, subDirectory));
}

std::optional<std::string> WFMStaticSkin::imagePathWithName(std::string_view name, std::string_view componentID) {
    return imagePathWithName(name, componentID, {});
}

std::optional<std::string> WFMStaticSkin::imagePathWithName(std::string_view name, std::string_view componentID,
                                                            std::string_view subDirectory) {
    return imagePathWithName(name, wfm_skinBundleWithComponentId(componentID, subDirectory));
}

std::optional<std::string> WFMStaticSkin::imagePathWithName(std::string_view name, const BundlePtr& bundle) {
    if (!bundle || name.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path file{std::string(name)};
    std::string extension = file.extension().string();
    std::string base(name);
    if (extension.empty()) {
        extension = ".png";
    } else {
        base.resize(base.size() - extension.size());
    }
    const int screen = static_cast<int>(plat::Image::preferredScale());
    int scales[] = {3, 2, 1};
    std::stable_partition(std::begin(scales), std::end(scales), [screen](int s) { return s == screen; });
    for (const int scale : scales) {
        std::string candidate = bundle->bundlePath() + "/" + base;
        if (scale != 1) {
            candidate += plat::format("@%@x", scale);
        }
        candidate += extension;
        if (plat::FileManager::exists(candidate) && !plat::FileManager::isDirectory(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

void WFMStaticSkin::identify(plat::Bundle& bundle) const {
    // The style and the bundle's whole path: a component's dynamic and
    // shipped bundles share their folder name, so the name alone would mix
    // up their tables.
    wfm_setIdentity(bundle, skinStyle_ + "/" + bundle.bundlePath());
}

std::optional<plat::Color> WFMStaticSkin::colorWithKey(std::string_view key) {
    return wfm_colorWithKey(key, wfm_defaultSkinBundle());
}

std::optional<plat::Color> WFMStaticSkin::colorWithKey(std::string_view key, const BundlePtr& bundle) {
    if (bundle) {
        identify(*bundle);
        if (auto color = wfm_colorWithKey(key, bundle)) {
            return color;
        }
    }
    return colorWithKey(key);
}

std::optional<plat::Color> WFMStaticSkin::colorWithKey(std::string_view key, std::string_view componentID) {
    return colorWithKey(key, componentID, {});
}

std::optional<plat::Color> WFMStaticSkin::colorWithKey(std::string_view key, std::string_view,
                                                       std::string_view subDirectory) {
    return colorWithKey(key, wfm_skinBundleWithComponentId(componentID_, subDirectory));
}

std::optional<plat::Font> WFMStaticSkin::fontWithKey(std::string_view key) {
    return wfm_fontWithKey(key, wfm_defaultSkinBundle());
}

std::optional<plat::Font> WFMStaticSkin::fontWithKey(std::string_view key, const BundlePtr& bundle) {
    if (bundle) {
        identify(*bundle);
        if (auto font = wfm_fontWithKey(key, bundle)) {
            return font;
        }
    }
    return fontWithKey(key);
}

std::optional<plat::Font> WFMStaticSkin::fontWithKey(std::string_view key, std::string_view) {
    return fontWithKey(key, wfm_skinBundleWithComponentId(componentID_));
}

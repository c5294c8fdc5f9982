#include "WFMKit/WFMDynamicSkin.h"

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/WFMSkinCache.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Format.h"

std::shared_ptr<WFMDynamicSkin> WFMDynamicSkin::skinWithStyle(std::string_view style, std::string_view componentID) {
    return std::shared_ptr<WFMDynamicSkin>(new WFMDynamicSkin(style, componentID));
}

WFMDynamicSkin::BundlePtr WFMDynamicSkin::bundleWithComponentID(std::string_view componentID,
                                                                std::string_view subDirectory) {
    std::string name = plat::format("%@_skin.bundle", componentID);
    if (!mup_stringIsEmpty(plat::Value(subDirectory))) {
        name += '/';
        name += subDirectory;
    }
    const auto folder = WFMSkinCache::dynamicSkinBundlePath(skinStyle(), name);
    if (folder && plat::FileManager::isDirectory(*folder)) {
        if (auto bundle = plat::Bundle::bundleWithPath(*folder)) {
            return bundle;
        }
    }
    MUPLogError("dynamic skin not exist. component:%@ style:%@", componentID, skinStyle());
    return wfm_skinBundleWithComponentId(componentID);
}

WFMDynamicSkin::ImagePtr WFMDynamicSkin::imageNamed(std::string_view name, std::string_view componentID) {
    return imageNamed(name, componentID, {});
}

WFMDynamicSkin::ImagePtr WFMDynamicSkin::imageNamed(std::string_view name, std::string_view componentID,
                                                    std::string_view subDirectory) {
    if (isDynamicSkin()) {
        if (auto image = WFMStaticSkin::imageNamed(name, bundleWithComponentID(componentID, subDirectory))) {
            return image;
        }
    }
    return WFMStaticSkin::imageNamed(name, componentID, subDirectory);
}

std::optional<std::string> WFMDynamicSkin::imagePathWithName(std::string_view name, std::string_view componentID) {
    return imagePathWithName(name, componentID, {});
}

std::optional<std::string> WFMDynamicSkin::imagePathWithName(std::string_view name, std::string_view componentID,
                                                             std::string_view subDirectory) {
    if (isDynamicSkin()) {
        return WFMStaticSkin::imagePathWithName(name, bundleWithComponentID(componentID, subDirectory));
    }
    return WFMStaticSkin::imagePathWithName(name, componentID, subDirectory);
}

std::optional<plat::Color> WFMDynamicSkin::colorWithKey(std::string_view key, std::string_view componentID) {
    return colorWithKey(key, componentID, {});
}

std::optional<plat::Color> WFMDynamicSkin::colorWithKey(std::string_view key, std::string_view componentID,
                                                        std::string_view subDirectory) {
    if (isDynamicSkin()) {
        if (auto color = WFMStaticSkin::colorWithKey(key, bundleWithComponentID(componentID, subDirectory))) {
            return color;
        }
    }
    return WFMStaticSkin::colorWithKey(key, componentID, subDirectory);
}

std::optional<plat::Font> WFMDynamicSkin::fontWithKey(std::string_view key, std::string_view componentID) {
    if (isDynamicSkin()) {
        if (auto font = WFMStaticSkin::fontWithKey(key, bundleWithComponentID(componentID, {}))) {
            return font;
        }
    }
    return WFMStaticSkin::fontWithKey(key, componentID);
}

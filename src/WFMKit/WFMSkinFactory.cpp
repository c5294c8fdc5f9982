#include "WFMKit/WFMSkinFactory.h"

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "plat/Bundle.h"

namespace {
constexpr std::string_view kDefaultComponent = "default";
}

std::shared_ptr<WFMSkinFactory> WFMSkinFactory::initWithStyle(std::string_view style) {
    return std::shared_ptr<WFMSkinFactory>(new WFMSkinFactory(style));
}

std::shared_ptr<WFMDynamicSkin> WFMSkinFactory::skinWithComponentID(std::string_view componentID) {
    if (mup_stringIsEmpty(plat::Value(componentID))) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    if (const auto it = componentSkinDictionary_.find(componentID); it != componentSkinDictionary_.end()) {
        return it->second;
    }
    auto skin = WFMDynamicSkin::skinWithStyle(skinStyle_, componentID);
    componentSkinDictionary_.emplace(std::string(componentID), skin);
    return skin;
}

std::shared_ptr<WFMDynamicSkin> WFMSkinFactory::skinOfBundle(const BundlePtr& bundle) {
    if (!bundle) {
        return nullptr;
    }
    const auto componentId = wfm_componentId(*bundle);
    return componentId ? skinWithComponentID(*componentId) : nullptr;
}

WFMSkinFactory::ImagePtr WFMSkinFactory::imageNamed(std::string_view name) {
    return imageNamed(name, kDefaultComponent);
}

WFMSkinFactory::ImagePtr WFMSkinFactory::imageNamed(std::string_view name, std::string_view componentID) {
    auto skin = skinWithComponentID(componentID);
    return skin ? skin->imageNamed(name, componentID) : nullptr;
}

WFMSkinFactory::ImagePtr WFMSkinFactory::imageNamed(std::string_view name, std::string_view componentID,
                                                    std::string_view subDirectory) {
    auto skin = skinWithComponentID(componentID);
    return skin ? skin->imageNamed(name, componentID, subDirectory) : nullptr;
}

WFMSkinFactory::ImagePtr WFMSkinFactory::imageNamed(std::string_view name, const BundlePtr& bundle) {
    auto skin = skinOfBundle(bundle);
    return skin ? skin->imageNamed(name, bundle) : nullptr;
}

std::optional<std::string> WFMSkinFactory::imagePathWithName(std::string_view name, std::string_view componentID) {
    auto skin = skinWithComponentID(componentID);
    return skin ? skin->imagePathWithName(name, componentID) : std::nullopt;
}

std::optional<std::string> WFMSkinFactory::imagePathWithName(std::string_view name, std::string_view componentID,
                                                             std::string_view subDirectory) {
    auto skin = skinWithComponentID(componentID);
    return skin ? skin->imagePathWithName(name, componentID, subDirectory) : std::nullopt;
}

std::optional<plat::Color> WFMSkinFactory::colorWithKey(std::string_view key) {
    return colorWithKey(key, kDefaultComponent);
}

std::optional<plat::Color> WFMSkinFactory::colorWithKey(std::string_view key, std::string_view componentID) {
    auto skin = skinWithComponentID(componentID);
    return skin ? skin->colorWithKey(key, componentID) : std::nullopt;
}

std::optional<plat::Color> WFMSkinFactory::colorWithKey(std::string_view key, std::string_view componentID,
                                                        std::string_view subDirectory) {
    auto skin = skinWithComponentID(componentID);
    return skin ? skin->colorWithKey(key, componentID, subDirectory) : std::nullopt;
}

std::optional<plat::Color> WFMSkinFactory::colorWithKey(std::string_view key, const BundlePtr& bundle) {
    auto skin = skinOfBundle(bundle);
    return skin ? skin->colorWithKey(key, bundle) : std::nullopt;
}

std::optional<plat::Font> WFMSkinFactory::fontWithKey(std::string_view key) {
    return fontWithKey(key, kDefaultComponent);
}

std::optional<plat::Font> WFMSkinFactory::fontWithKey(std::string_view key, std::string_view componentID) {
    auto skin = skinWithComponentID(componentID);
    return skin ? skin->fontWithKey(key, componentID) : std::nullopt;
}

std::optional<plat::Font> WFMSkinFactory::fontWithKey(std::string_view key, const BundlePtr& bundle) {
    auto skin = skinOfBundle(bundle);
    return skin ? skin->fontWithKey(key, bundle) : std::nullopt;
}

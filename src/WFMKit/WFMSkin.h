#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "WFMKit/WFMSkinManager.h"

// Status-bar styles.
enum WFMStatusBarStyle : std::int64_t {
    WFMStatusBarStyleDefault = 0,
    WFMStatusBarStyleLightContent = 1,
};

// The skin facade every component calls: each look-up goes to the shared
// skin manager's factory of the current style. Look-up order for an image of
// component X in a dynamic style S: X's bundle in S's folder (or X's shipped
// bundle when that is missing), S's default skin bundle (or the shipped
// default), a file of that name in the application bundle; then X's shipped
// bundle with the same fallbacks. Colours and fonts follow the same order
// without the application-bundle step.
class WFMSkin {
public:
    using ImagePtr = WFMSkinResourceAccessProtocol::ImagePtr;
    using BundlePtr = WFMSkinResourceAccessProtocol::BundlePtr;

    WFMSkin() = delete;

    // 1 (light content) when the colour "status_bar_style" of the current
    // skin has a luminance above 0.6, else 0.
    static std::int64_t statusBarStyle();

    static ImagePtr imageNamed(std::string_view name) { return manager()->imageNamed(name); }
    static ImagePtr imageNamed(std::string_view name, std::string_view componentID) {
        return manager()->imageNamed(name, componentID);
    }
    static ImagePtr imageNamed(std::string_view name, std::string_view componentID, std::string_view subDirectory) {
        return manager()->imageNamed(name, componentID, subDirectory);
    }
    static ImagePtr imageNamed(std::string_view name, const BundlePtr& bundle) {
        return manager()->imageNamed(name, bundle);
    }
    template <class Component>
    static ImagePtr imageNamed(std::string_view name, const std::shared_ptr<Component>& inComponent) {
        return manager()->imageNamed(name, inComponent);
    }
    static std::optional<std::string> imagePathWithName(std::string_view name, std::string_view componentID) {
        return manager()->imagePathWithName(name, componentID);
    }
    static std::optional<std::string> imagePathWithName(std::string_view name, std::string_view componentID,
                                                        std::string_view subDirectory) {
        return manager()->imagePathWithName(name, componentID, subDirectory);
    }
    static std::optional<plat::Color> colorWithKey(std::string_view key) { return manager()->colorWithKey(key); }
    static std::optional<plat::Color> colorWithKey(std::string_view key, std::string_view componentID) {
        return manager()->colorWithKey(key, componentID);
    }
    static std::optional<plat::Color> colorWithKey(std::string_view key, std::string_view componentID,
                                                   std::string_view subDirectory) {
        return manager()->colorWithKey(key, componentID, subDirectory);
    }
    static std::optional<plat::Color> colorWithKey(std::string_view key, const BundlePtr& bundle) {
        return manager()->colorWithKey(key, bundle);
    }
    template <class Component>
    static std::optional<plat::Color> colorWithKey(std::string_view key,
                                                   const std::shared_ptr<Component>& inComponent) {
        return manager()->colorWithKey(key, inComponent);
    }
    static std::optional<plat::Font> fontWithKey(std::string_view key) { return manager()->fontWithKey(key); }
    static std::optional<plat::Font> fontWithKey(std::string_view key, std::string_view componentID) {
        return manager()->fontWithKey(key, componentID);
    }
    static std::optional<plat::Font> fontWithKey(std::string_view key, const BundlePtr& bundle) {
        return manager()->fontWithKey(key, bundle);
    }
    template <class Component>
    static std::optional<plat::Font> fontWithKey(std::string_view key, const std::shared_ptr<Component>& inComponent) {
        return manager()->fontWithKey(key, inComponent);
    }

private:
    static std::shared_ptr<WFMSkinManager> manager() { return WFMSkinManager::sharedManager(); }
};

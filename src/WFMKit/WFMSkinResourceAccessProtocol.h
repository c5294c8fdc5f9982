#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "WFMKit/WFMProtocolUtils.h"
#include "plat/Color.h"
#include "plat/Font.h"

namespace plat {
class Bundle;
class Image;
}  // namespace plat

// The look-ups of a skin: images, image file paths, colours and fonts, for
// the component "default" (no component given), a component id (optionally
// inside a sub-folder of its skin bundle) or a bundle. A sub-folder may be
// empty (none). Each answers none when nothing is found.
//
// The forms that take a component object read its id (`getId()`) and use
// the component-id form.
class WFMSkinResourceAccessProtocol {
public:
    using ImagePtr = std::shared_ptr<plat::Image>;
    using BundlePtr = std::shared_ptr<plat::Bundle>;

    virtual ~WFMSkinResourceAccessProtocol() = default;

    virtual ImagePtr imageNamed(std::string_view name) = 0;
    virtual ImagePtr imageNamed(std::string_view name, std::string_view componentID) = 0;
    virtual ImagePtr imageNamed(std::string_view name, std::string_view componentID, std::string_view subDirectory) = 0;
    virtual ImagePtr imageNamed(std::string_view name, const BundlePtr& bundle) = 0;
    virtual std::optional<std::string> imagePathWithName(std::string_view name, std::string_view componentID) = 0;
    virtual std::optional<std::string> imagePathWithName(std::string_view name, std::string_view componentID,
                                                         std::string_view subDirectory) = 0;
    virtual std::optional<plat::Color> colorWithKey(std::string_view key) = 0;
    virtual std::optional<plat::Color> colorWithKey(std::string_view key, std::string_view componentID) = 0;
    virtual std::optional<plat::Color> colorWithKey(std::string_view key, std::string_view componentID,
                                                    std::string_view subDirectory) = 0;
    virtual std::optional<plat::Color> colorWithKey(std::string_view key, const BundlePtr& bundle) = 0;
    virtual std::optional<plat::Font> fontWithKey(std::string_view key) = 0;
    virtual std::optional<plat::Font> fontWithKey(std::string_view key, std::string_view componentID) = 0;
    virtual std::optional<plat::Font> fontWithKey(std::string_view key, const BundlePtr& bundle) = 0;

    template <class Component>
    ImagePtr imageNamed(std::string_view name, const std::shared_ptr<Component>& inComponent) {
        return imageNamed(name, std::string_view(wfm_componentIdOf(inComponent)));
    }
    template <class Component>
    std::optional<plat::Color> colorWithKey(std::string_view key, const std::shared_ptr<Component>& inComponent) {
        return colorWithKey(key, std::string_view(wfm_componentIdOf(inComponent)));
    }
    template <class Component>
    std::optional<plat::Font> fontWithKey(std::string_view key, const std::shared_ptr<Component>& inComponent) {
        return fontWithKey(key, std::string_view(wfm_componentIdOf(inComponent)));
    }
};

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "WFMKit/WFMSkinResourceAccessProtocol.h"

// The look-ups of one component in the skin bundles shipped with the
// application: the component's "<id>_skin.bundle" (with its sub-folder when
// one is named), then the default skin bundle of the current style, then
// (images only) a file of that name in the application bundle.
//
// Thread safety: immutable; look-ups may run on any thread.
class WFMStaticSkin : public WFMSkinResourceAccessProtocol {
public:
    using WFMSkinResourceAccessProtocol::colorWithKey;
    using WFMSkinResourceAccessProtocol::fontWithKey;
    using WFMSkinResourceAccessProtocol::imageNamed;

    static std::shared_ptr<WFMStaticSkin> skinWithStyle(std::string_view style, std::string_view componentID);

    const std::string& skinStyle() const { return skinStyle_; }
    const std::string& componentID() const { return componentID_; }

    ImagePtr imageNamed(std::string_view name) override;
    ImagePtr imageNamed(std::string_view name, std::string_view componentID) override;
    ImagePtr imageNamed(std::string_view name, std::string_view componentID, std::string_view subDirectory) override;
    ImagePtr imageNamed(std::string_view name, const BundlePtr& bundle) override;
    std::optional<std::string> imagePathWithName(std::string_view name, std::string_view componentID) override;
    std::optional<std::string> imagePathWithName(std::string_view name, std::string_view componentID,
                                                 std::string_view subDirectory) override;
    // The first existing scale variant of the name in the bundle, the
    // screen's scale first (scale 2: 2, 3, 1; scale 3: 3, 2, 1; scale 1: 1, 3, 2).
    std::optional<std::string> imagePathWithName(std::string_view name, const BundlePtr& bundle);
    std::optional<plat::Color> colorWithKey(std::string_view key) override;
    std::optional<plat::Color> colorWithKey(std::string_view key, std::string_view componentID) override;
    std::optional<plat::Color> colorWithKey(std::string_view key, std::string_view componentID,
                                            std::string_view subDirectory) override;
    std::optional<plat::Color> colorWithKey(std::string_view key, const BundlePtr& bundle) override;
    std::optional<plat::Font> fontWithKey(std::string_view key) override;
    std::optional<plat::Font> fontWithKey(std::string_view key, std::string_view componentID) override;
    std::optional<plat::Font> fontWithKey(std::string_view key, const BundlePtr& bundle) override;

protected:
    WFMStaticSkin(std::string_view style, std::string_view componentID)
        : skinStyle_(style), componentID_(componentID) {}

private:
    // Gives the bundle the cache identity of its tables for this style.
    void identify(plat::Bundle& bundle) const;

    std::string skinStyle_;
    std::string componentID_;
};

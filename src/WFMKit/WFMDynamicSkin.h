#pragma once

#include "WFMKit/WFMStaticSkin.h"

// The look-ups of one component in a style: for a dynamic style (any style
// but "default") the component's skin bundle in the style's folder in the
// documents folder comes first; the shipped bundles answer what it lacks.
class WFMDynamicSkin : public WFMStaticSkin {
public:
    using WFMStaticSkin::colorWithKey;
    using WFMStaticSkin::fontWithKey;
    using WFMStaticSkin::imageNamed;
    using WFMStaticSkin::imagePathWithName;

    static std::shared_ptr<WFMDynamicSkin> skinWithStyle(std::string_view style, std::string_view componentID);

    bool isDynamicSkin() const { return skinStyle() != "default"; }
    // The component's skin bundle in the style's folder; when that folder is
    // missing (or its path is refused), an error record and the shipped skin
    // bundle of the component without the sub-folder.
    BundlePtr bundleWithComponentID(std::string_view componentID, std::string_view subDirectory);

    ImagePtr imageNamed(std::string_view name, std::string_view componentID) override;
    ImagePtr imageNamed(std::string_view name, std::string_view componentID, std::string_view subDirectory) override;
    std::optional<std::string> imagePathWithName(std::string_view name, std::string_view componentID) override;
    std::optional<std::string> imagePathWithName(std::string_view name, std::string_view componentID,
                                                 std::string_view subDirectory) override;
    std::optional<plat::Color> colorWithKey(std::string_view key, std::string_view componentID) override;
    std::optional<plat::Color> colorWithKey(std::string_view key, std::string_view componentID,
                                            std::string_view subDirectory) override;
    std::optional<plat::Font> fontWithKey(std::string_view key, std::string_view componentID) override;

private:
    WFMDynamicSkin(std::string_view style, std::string_view componentID) : WFMStaticSkin(style, componentID) {}
};

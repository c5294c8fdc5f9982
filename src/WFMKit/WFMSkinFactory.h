#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "WFMKit/WFMDynamicSkin.h"

// The skins of one style, one skin object per component, made on the first
// look-up of that component. Look-ups without a component use the component
// "default"; look-ups with a bundle use the bundle's component id.
//
// Thread safety: the skin map is guarded by a lock, so look-ups may run on
// any thread.
class WFMSkinFactory : public WFMSkinResourceAccessProtocol {
public:
    using WFMSkinResourceAccessProtocol::colorWithKey;
    using WFMSkinResourceAccessProtocol::fontWithKey;
    using WFMSkinResourceAccessProtocol::imageNamed;

    static std::shared_ptr<WFMSkinFactory> skinFactoryWithStyle(std::string_view style) { return initWithStyle(style); }
    static std::shared_ptr<WFMSkinFactory> initWithStyle(std::string_view style);

    const std::string& skinStyle() const { return skinStyle_; }
    // The component's skin (made and kept when missing); none for a blank id.
    std::shared_ptr<WFMDynamicSkin> skinWithComponentID(std::string_view componentID);

    ImagePtr imageNamed(std::string_view name) override;
    ImagePtr imageNamed(std::string_view name, std::string_view componentID) override;
    ImagePtr imageNamed(std::string_view name, std::string_view componentID, std::string_view subDirectory) override;
    ImagePtr imageNamed(std::string_view name, const BundlePtr& bundle) override;
    std::optional<std::string> imagePathWithName(std::string_view name, std::string_view componentID) override;
    std::optional<std::string> imagePathWithName(std::string_view name, std::string_view componentID,
                                                 std::string_view subDirectory) override;
    std::optional<plat::Color> colorWithKey(std::string_view key) override;
    std::optional<plat::Color> colorWithKey(std::string_view key, std::string_view componentID) override;
    std::optional<plat::Color> colorWithKey(std::string_view key, std::string_view componentID,
                                            std::string_view subDirectory) override;
    std::optional<plat::Color> colorWithKey(std::string_view key, const BundlePtr& bundle) override;
    std::optional<plat::Font> fontWithKey(std::string_view key) override;
    std::optional<plat::Font> fontWithKey(std::string_view key, std::string_view componentID) override;
    std::optional<plat::Font> fontWithKey(std::string_view key, const BundlePtr& bundle) override;

private:
    explicit WFMSkinFactory(std::string_view style) : skinStyle_(style) {}
    std::shared_ptr<WFMDynamicSkin> skinOfBundle(const BundlePtr& bundle);

    const std::string skinStyle_;
    std::mutex mutex_;  // componentSkinDictionary_
    std::map<std::string, std::shared_ptr<WFMDynamicSkin>, std::less<>> componentSkinDictionary_;
};

#pragma once
// Base of every learning component's theme manager: it resolves the skin
// bundle once (a custom skin package the build added, else the component's
// own resource bundle), reads the theme list and current theme from
// "ZVELThemeConfig.plist", loads the current theme's "ColorScheme.plist" and
// hands out colours and images by key. notifyThemeWillChange() switches the
// theme and posts "<component id>_ZVElThemeManagerNofity"; themed views (see
// ZVELThemedViews.h) re-apply their remembered keys on it.
//
// Colour entries are "RRGGBB,alpha": the hex part read as strtoul does
// (leading blanks and "0x" accepted, "#" reads 0), the opacity as strtod.
//
// Thread safety: the main thread, where views are themed.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plat/Color.h"
#include "plat/Image.h"
#include "plat/Object.h"
#include "plat/Value.h"

class ZVELThemeManager : public plat::Object {
public:
    static constexpr const char* kDuplicateSkinTitle = "错误";
    static constexpr const char* kDuplicateSkinMessage = "重复上传了皮肤包资源，皮肤包资源只允许有上传一个";

    /// Clears skinBundlePath, then loads the theme information and scheme.
    /// Subclasses offer their custom package first (see the README).
    void initManager();

    virtual std::optional<std::string> getComponentId() const { return std::nullopt; }
    virtual std::string getDefaultSkinBundlePath() const;

    static void setCustomeSkinBundleParentPath(const std::optional<std::string>& path);
    static void setCustomeSkinBundleParentPathWithCustomeId(const std::string& componentId);
    static std::optional<std::string> customeSkinBundleParentPath();
    static void resetForTesting();

    std::optional<std::string> getCustomeSkinBundleName() const;
    std::string getModuleThemeNofityName() const;
    static std::string getModuleConfigName() { return "ZVELThemeConfig.plist"; }
    std::string getSkinBundlePath();
    std::string getThemeInfoPath();
    void loadThemeInfo();
    void saveCurrentTheme(const std::string& theme);
    void loadColorScheme();
    void notifyThemeWillChange(const std::string& theme);

    std::shared_ptr<plat::Image> getThemeImageWithName(const std::optional<std::string>& name);
    std::optional<plat::Color> getThemeColorWithScheme(const std::optional<std::string>& key) const;
    std::shared_ptr<plat::Image> getThemeTineImage(const std::shared_ptr<plat::Image>& image,
                                                   const std::optional<std::string>& key) const;
    /// The colour of an entry "RRGGBB,alpha"; none unless it has exactly two parts.
    static std::optional<plat::Color> colorFromEntry(const std::string& entry);

    const std::optional<std::string>& currentTheme() const { return currentTheme_; }
    const std::vector<std::string>& themelist() const { return themelist_; }
    const plat::Value& themeDisplayNames() const { return themeDisplayNames_; }
    const std::optional<plat::Dictionary>& currentColorSchemeDic() const { return currentColorSchemeDic_; }

private:
    std::optional<std::string> currentTheme_;
    std::vector<std::string> themelist_;
    plat::Value themeDisplayNames_;
    std::optional<plat::Dictionary> currentColorSchemeDic_;
    std::optional<std::string> skinBundlePath_;
};

/// 0xAARRGGBB (alpha 1 when the top byte is 0).
plat::Color ZVELFromHexValue(std::uint32_t value);
/// 0xRRGGBB with the given alpha.
plat::Color ZVELFromHexValue(std::uint32_t value, double alpha);
/// A new image of the same size and scale, the colour laid over its
/// coverage at the opacity (source-atop), its transparency kept.
std::shared_ptr<plat::Image> setImageThemeTintColor(const plat::Image& image, const plat::Color& color, double alpha);

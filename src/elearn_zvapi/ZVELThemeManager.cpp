#include "elearn_zvapi/ZVELThemeManager.h"

#include <cstdlib>
#include <mutex>

#include "elearn_zvapi/ZVELGlobalizationManager.h"
#include "elearn_zvapi/ZvApiRequest.h"
#include "plat/AlertController.h"
#include "plat/Application.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/GraphicsContext.h"
#include "plat/NotificationCenter.h"
#include "plat/PropertyList.h"
#include "plat/StringUtils.h"
#include "plat/Window.h"

namespace {

std::mutex& customMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& customPath() {
    static std::optional<std::string> path;
    return path;
}

std::optional<plat::Value> readPlist(const std::string& path) {
    if (!plat::FileManager::exists(path)) return std::nullopt;
    auto data = plat::FileManager::readFile(path);
    if (!data) return std::nullopt;
    auto value = plat::PropertyList::read(*data);
    if (!value) return std::nullopt;
    return *value;
}

void showDuplicateSkinAlert() {
    auto alert = plat::AlertController::alertControllerWithTitle(std::string(ZVELThemeManager::kDuplicateSkinTitle),
                                                                 std::string(ZVELThemeManager::kDuplicateSkinMessage),
                                                                 plat::AlertControllerStyle::Alert);
    alert->addAction(plat::AlertAction::actionWithTitle("确定", plat::AlertActionStyle::Cancel));
    auto window = plat::Application::shared().keyWindow();
    if (window && window->rootViewController())
        window->rootViewController()->presentViewController(alert, false, nullptr);
}

}  // namespace

void ZVELThemeManager::initManager() {
    skinBundlePath_.reset();
    loadThemeInfo();
    loadColorScheme();
}

std::string ZVELThemeManager::getDefaultSkinBundlePath() const { return plat::Bundle::mainBundle()->bundlePath(); }

void ZVELThemeManager::setCustomeSkinBundleParentPath(const std::optional<std::string>& path) {
    if (!zvel_customPackageQualifies(path)) return;
    bool duplicate = false;
    {
        std::lock_guard lock(customMutex());
        if (!customPath() || plat::lowercase(*customPath()) == plat::lowercase(*path)) {
            customPath() = *path;
        } else {
            duplicate = true;
        }
    }
    if (duplicate) showDuplicateSkinAlert();
}

void ZVELThemeManager::setCustomeSkinBundleParentPathWithCustomeId(const std::string& componentId) {
    setCustomeSkinBundleParentPath(plat::Bundle::mainBundle()->bundlePath() + "/" +
                                   plat::format("%@_skin.bundle", componentId));
}

std::optional<std::string> ZVELThemeManager::customeSkinBundleParentPath() {
    std::lock_guard lock(customMutex());
    return customPath();
}

void ZVELThemeManager::resetForTesting() {
    std::lock_guard lock(customMutex());
    customPath().reset();
}

std::optional<std::string> ZVELThemeManager::getCustomeSkinBundleName() const {
    auto id = getComponentId();
    if (!id) return std::nullopt;
    return plat::format("%@_skin.bundle", *id);
}

std::string ZVELThemeManager::getModuleThemeNofityName() const {
    return plat::format("%@_ZVElThemeManagerNofity", getComponentId().value_or("(null)"));
}

std::string ZVELThemeManager::getSkinBundlePath() {
    if (skinBundlePath_) return *skinBundlePath_;
    return zvel_resolveBundlePath(skinBundlePath_, customeSkinBundleParentPath(), getCustomeSkinBundleName(),
                                  getDefaultSkinBundlePath());
}

std::string ZVELThemeManager::getThemeInfoPath() { return getSkinBundlePath() + "/" + getModuleConfigName(); }

void ZVELThemeManager::loadThemeInfo() {
    auto info = readPlist(getThemeInfoPath());
    if (!info || !info->isDictionary()) return;
    const auto& dict = info->asDictionary();
    themelist_.clear();
    for (const auto& name : dict.get("themelist").asArray()) themelist_.push_back(name.asString());
    if (dict.get("currentTheme").isString()) currentTheme_ = dict.get("currentTheme").asString();
    themeDisplayNames_ = dict.get("themeDisplayNames");
}

void ZVELThemeManager::saveCurrentTheme(const std::string& theme) {
    currentTheme_ = theme;
    auto info = readPlist(getThemeInfoPath());
    if (!info || !info->isDictionary()) return;
    plat::Dictionary dict = info->asDictionary();
    dict.set("currentTheme", theme);
    if (auto xml = plat::PropertyList::writeXML(plat::Value(dict))) {
        (void)plat::FileManager::writeFile(getThemeInfoPath(), *xml);  // a read-only bundle is no error
    }
}

void ZVELThemeManager::loadColorScheme() {
    auto scheme = readPlist(
        plat::format("%@/%@.bundle/ColorScheme.plist", getSkinBundlePath(), currentTheme_.value_or("(null)")));
    if (scheme && scheme->isDictionary()) {
        currentColorSchemeDic_ = scheme->asDictionary();
    } else {
        currentColorSchemeDic_.reset();
    }
}

void ZVELThemeManager::notifyThemeWillChange(const std::string& theme) {
    saveCurrentTheme(theme);
    loadColorScheme();
    plat::NotificationCenter::defaultCenter().post(getModuleThemeNofityName());
}

std::shared_ptr<plat::Image> ZVELThemeManager::getThemeImageWithName(const std::optional<std::string>& name) {
    if (!name) return nullptr;
    std::string skin = getSkinBundlePath();
    std::string theme = currentTheme_.value_or("(null)");
    auto dot = name->find_last_of('.');
    std::string extension = dot == std::string::npos || dot == 0 ? "png" : name->substr(dot + 1);
    const std::vector<std::string> tries = {
        plat::format("%@/%@.bundle/%@", skin, theme, *name),
        plat::format("%@/%@.bundle/%@.%@", skin, theme, *name, extension),
        plat::format("%@/%@.bundle/%@@2x.%@", skin, theme, *name, extension),
        plat::format("%@/%@.bundle/%@@3x.%@", skin, theme, *name, extension),
    };
    for (const auto& path : tries) {
        if (!plat::FileManager::exists(path) || plat::FileManager::isDirectory(path)) continue;
        if (auto image = plat::Image::imageWithContentsOfFile(path)) return image;
    }
    return nullptr;
}

std::optional<plat::Color> ZVELThemeManager::colorFromEntry(const std::string& entry) {
    auto parts = plat::split(entry, ",");
    if (parts.size() != 2) return std::nullopt;
    unsigned long rgb = std::strtoul(parts[0].c_str(), nullptr, 16);
    double alpha = std::strtod(parts[1].c_str(), nullptr);
    return ZVELFromHexValue(static_cast<std::uint32_t>(rgb & 0xFFFFFF), alpha);
}

std::optional<plat::Color> ZVELThemeManager::getThemeColorWithScheme(const std::optional<std::string>& key) const {
    if (!key || !currentColorSchemeDic_) return std::nullopt;
    const plat::Value& entry = currentColorSchemeDic_->get(*key);
    if (!entry.isString()) return std::nullopt;
    return colorFromEntry(entry.asString());
}

std::shared_ptr<plat::Image> ZVELThemeManager::getThemeTineImage(const std::shared_ptr<plat::Image>& image,
                                                                 const std::optional<std::string>& key) const {
    if (!image || !key || !currentColorSchemeDic_) return nullptr;
    const plat::Value& entry = currentColorSchemeDic_->get(*key);
    if (!entry.isString() || plat::trimWhitespaceAndNewlines(entry.asString()).empty()) return image;
    auto parts = plat::split(entry.asString(), ",");
    if (parts.size() != 2) return nullptr;
    plat::Color color = ZVELFromHexValue(static_cast<std::uint32_t>(std::strtoul(parts[0].c_str(), nullptr, 16)), 1.0);
    return setImageThemeTintColor(*image, color, std::strtod(parts[1].c_str(), nullptr));
}

plat::Color ZVELFromHexValue(std::uint32_t value) {
    double alpha = ((value >> 24) & 0xFF) == 0 ? 1.0 : ((value >> 24) & 0xFF) / 255.0;
    return ZVELFromHexValue(value & 0xFFFFFF, alpha);
}

plat::Color ZVELFromHexValue(std::uint32_t value, double alpha) {
    return plat::Color(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, alpha);
}

std::shared_ptr<plat::Image> setImageThemeTintColor(const plat::Image& image, const plat::Color& color, double alpha) {
    auto context = plat::GraphicsContext::makeImageContext(image.size(), false, image.scale());
    plat::Rect bounds{0, 0, image.size().width, image.size().height};
    context->drawImage(image, bounds);
    context->setBlendMode(plat::GraphicsContext::BlendMode::SourceAtop);
    context->setFillColor(plat::Color(color.r, color.g, color.b, color.a * alpha));
    context->fillRect(bounds);
    return context->makeImage();
}

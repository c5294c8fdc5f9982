#pragma once
// Theming of views: a view is given its component's theme manager, then a
// colour key or image name; the looked-up value is applied at once, the key
// is remembered on the view (its attachment map) and the view observes the
// manager's theme-change notification once. On the notification the view
// re-applies its remembered keys. Without a manager every init call does
// nothing. Setting a key to nothing keeps the previous key.
//
// The registration lives in the view's attachment map: when the view is
// destroyed the registration goes with it, so a destroyed view receives
// nothing.
//
// Thread safety: the main thread.

#include <memory>
#include <optional>
#include <string>

#include "elearn_zvapi/ZVELThemeManager.h"
#include "plat/Button.h"
#include "plat/ImageView.h"
#include "plat/Label.h"
#include "plat/View.h"

// Plain views.
void zvel_setThemeManager(plat::View& view, const std::shared_ptr<ZVELThemeManager>& manager);
std::shared_ptr<ZVELThemeManager> zvel_themeManager(const plat::View& view);
/// The remembered key or name `property` of the view, when it is a text.
std::optional<std::string> zvel_themeKey(const plat::View& view, const std::string& property);
void zvel_setThemeNotifyObserver(plat::View& view);
void zvel_initBackgroundColor(plat::View& view, const std::optional<std::string>& key);
void zvel_initBorderColor(plat::View& view, const std::optional<std::string>& key);
void zvel_initShadowColor(plat::View& view, const std::optional<std::string>& key);
/// Re-applies every remembered key of the view, by its kind, in order.
void zvel_onThemeWillChange(plat::View& view);

// Labels.
void zvel_initTextColor(plat::Label& label, const std::optional<std::string>& key);
void zvel_initHighlightedTextColor(plat::Label& label, const std::optional<std::string>& key);

// Buttons (states: normal 0, highlighted 1, disabled 2, selected 4).
void zvel_initNormalTitleColor(plat::Button& button, const std::optional<std::string>& key);
void zvel_initHightlightedTitleColor(plat::Button& button, const std::optional<std::string>& key);
void zvel_initDisabledTitleColor(plat::Button& button, const std::optional<std::string>& key);
void zvel_initSelecetedTitleColor(plat::Button& button, const std::optional<std::string>& key);
void zvel_initNormalImage(plat::Button& button, const std::optional<std::string>& name);
void zvel_initNormalBackgroundImage(plat::Button& button, const std::optional<std::string>& name);
void zvel_initHightlightedBackgroundImage(plat::Button& button, const std::optional<std::string>& name);
void zvel_initDisabledBackgroundImage(plat::Button& button, const std::optional<std::string>& name);

// Image views.
void zvel_initImage(plat::ImageView& view, const std::optional<std::string>& name);
void zvel_initHighlightedImage(plat::ImageView& view, const std::optional<std::string>& name);
void zvel_initStretchableImage(plat::ImageView& view, const std::optional<std::string>& name);
void zvel_initImageTintColor(plat::ImageView& view, const std::shared_ptr<plat::Image>& image,
                             const std::optional<std::string>& key);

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
#include "plat/TextField.h"
#include "plat/TextView.h"
#include "plat/View.h"

// Plain views.
void setThemeManager(plat::View& view, const std::shared_ptr<ZVELThemeManager>& manager);
std::shared_ptr<ZVELThemeManager> themeManager(const plat::View& view);
/// The remembered key or name `property` of the view, when it is a text.
std::optional<std::string> themeKey(const plat::View& view, const std::string& property);
void setThemeNotifyObserver(plat::View& view);
void initBackgroundColor(plat::View& view, const std::optional<std::string>& key);
void initBorderColor(plat::View& view, const std::optional<std::string>& key);
void initShadowColor(plat::View& view, const std::optional<std::string>& key);
/// Re-applies every remembered key of the view, by its kind, in order.
void onThemeWillChange(plat::View& view);

// Labels.
void initTextColor(plat::Label& label, const std::optional<std::string>& key);
void initHighlightedTextColor(plat::Label& label, const std::optional<std::string>& key);

// Buttons (states: normal 0, highlighted 1, disabled 2, selected 4).
void initNormalTitleColor(plat::Button& button, const std::optional<std::string>& key);
void initHightlightedTitleColor(plat::Button& button, const std::optional<std::string>& key);
void initDisabledTitleColor(plat::Button& button, const std::optional<std::string>& key);
void initSelecetedTitleColor(plat::Button& button, const std::optional<std::string>& key);
void initNormalImage(plat::Button& button, const std::optional<std::string>& name);
void initNormalBackgroundImage(plat::Button& button, const std::optional<std::string>& name);
void initHightlightedBackgroundImage(plat::Button& button, const std::optional<std::string>& name);
void initDisabledBackgroundImage(plat::Button& button, const std::optional<std::string>& name);

void initHightlightedImage(plat::Button& button, const std::optional<std::string>& name);
void initDisabledImage(plat::Button& button, const std::optional<std::string>& name);
/// Background images made stretchable (caps at half the width and height).
void initNormalStretchableBkImage(plat::Button& button, const std::optional<std::string>& name);
void initHightlightedStretchableBkImage(plat::Button& button, const std::optional<std::string>& name);
void initDisabledStretchableBkImage(plat::Button& button, const std::optional<std::string>& name);
void initNormalImageTintColor(plat::Button& button, const std::shared_ptr<plat::Image>& image,
                              const std::optional<std::string>& key);

// Text fields and text views (the placeholder colour is the field's placeholder label colour).
void initTextColor(plat::TextField& field, const std::optional<std::string>& key);
void initPlaceholderColor(plat::TextField& field, const std::optional<std::string>& key);
void initTextColor(plat::TextView& view, const std::optional<std::string>& key);

// Image views.
/// Looks each name up in order, leaving out names without an image.
void initAnimationImages(plat::ImageView& view, const plat::Array& names);
void initImage(plat::ImageView& view, const std::optional<std::string>& name);
void initHighlightedImage(plat::ImageView& view, const std::optional<std::string>& name);
void initStretchableImage(plat::ImageView& view, const std::optional<std::string>& name);
void initImageTintColor(plat::ImageView& view, const std::shared_ptr<plat::Image>& image,
                        const std::optional<std::string>& key);

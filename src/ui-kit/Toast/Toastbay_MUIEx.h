#pragma once
// Messages on the one HUD that lives directly in the key window: the first
// HUD among the key window's subviews, whoever made it (the loading
// indicator, a toast, or one this helper made earlier and left there).
// Main thread only; nothing happens while the application has no window.

#include <memory>
#include <string>

#include "plat/Object.h"
#include "plat/ProgressHUD.h"

class Toastbay_MUIEx : public plat::Object {
public:
    static constexpr double kDetailFontSize = 14;

    std::string className() const override { return "Toastbay_MUIEx"; }
    static std::shared_ptr<Toastbay_MUIEx> instance();

    /// The key window's HUD; made (text only, kept when hidden) when there is none.
    std::shared_ptr<plat::ProgressHUD> findHud();
    /// Text only, the text as title; hidden after `delay` when it is above 0.
    void showMsg(const std::string& text, double delay);
    /// Text only, the text as bold details.
    void showDetailMsg(const std::string& text, double delay);
    /// As showMsg, with the spinner when asked and touches passed through.
    void showMsg(const std::string& text, bool withIndicator, double delay);
    void hide(bool animated);
    void hide(bool animated, double delay);
};

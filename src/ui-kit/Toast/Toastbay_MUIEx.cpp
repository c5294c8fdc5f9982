#include "ui-kit/Toast/Toastbay_MUIEx.h"

#include "plat/Application.h"
#include "plat/Font.h"
#include "plat/Window.h"

std::shared_ptr<Toastbay_MUIEx> Toastbay_MUIEx::instance() {
    static const std::shared_ptr<Toastbay_MUIEx> shared = std::make_shared<Toastbay_MUIEx>();
    return shared;
}

std::shared_ptr<plat::ProgressHUD> Toastbay_MUIEx::findHud() {
    auto window = plat::Application::shared().keyWindowOrFirstWindow();
    if (!window) return nullptr;
    for (const auto& sub : window->subviews())
        if (auto hud = std::dynamic_pointer_cast<plat::ProgressHUD>(sub)) return hud;
    auto hud = plat::ProgressHUD::initWithView(*window);
    hud->setMode(plat::ProgressHUDMode::Text);
    window->addSubview(hud);
    return hud;
}

namespace {
void showMessage(Toastbay_MUIEx& helper, const std::string& text, bool withIndicator, bool passTouches, double delay) {
    auto hud = helper.findHud();
    if (!hud) return;
    hud->setMode(withIndicator ? plat::ProgressHUDMode::Indeterminate : plat::ProgressHUDMode::Text);
    hud->setLabelText(text);
    hud->setDetailsLabelText("");
    if (passTouches) hud->setUserInteractionEnabled(false);
    if (auto parent = hud->superview()) parent->bringSubviewToFront(hud.get());
    hud->show(true);
    if (delay > 0) hud->hide(true, delay);
}
}  // namespace

void Toastbay_MUIEx::showMsg(const std::string& text, double delay) { showMessage(*this, text, false, false, delay); }

void Toastbay_MUIEx::showDetailMsg(const std::string& text, double delay) {
    auto hud = findHud();
    if (!hud) return;
    hud->setMode(plat::ProgressHUDMode::Text);
    hud->setLabelText("");
    hud->setDetailsLabelText(text);
    hud->setDetailsLabelFont(plat::Font::boldSystemFontOfSize(kDetailFontSize));
    if (auto parent = hud->superview()) parent->bringSubviewToFront(hud.get());
    hud->show(true);
    if (delay > 0) hud->hide(true, delay);
}

void Toastbay_MUIEx::showMsg(const std::string& text, bool withIndicator, double delay) {
    showMessage(*this, text, withIndicator, true, delay);
}

void Toastbay_MUIEx::hide(bool animated) {
    if (auto hud = findHud()) hud->hide(animated);
}

void Toastbay_MUIEx::hide(bool animated, double delay) {
    if (auto hud = findHud()) hud->hide(animated, delay);
}

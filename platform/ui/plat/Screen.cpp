#include "plat/Screen.h"

#include "plat/Application.h"
#include "plat/Image.h"

namespace plat {

namespace {
std::shared_ptr<Screen>& mainSlot() {
    static std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    return screen;
}
}  // namespace

Screen::Screen() = default;

std::shared_ptr<Screen> Screen::mainScreen() { return mainSlot(); }

void Screen::resetMainScreen() {
    mainSlot()->bounds_ = Rect(0, 0, 320, 568);
    mainSlot()->setScale(2);
}

void Screen::setScale(double s) {
    scale_ = s;
    Image::setPreferredScale(s);
}

Rect Screen::applicationFrame() const {
    const bool hidden = Application::shared().isStatusBarHidden();
    const double top = hidden ? 0 : kStatusBarHeight;
    return {bounds_.origin.x, bounds_.origin.y + top, bounds_.size.width, bounds_.size.height - top};
}

}  // namespace plat

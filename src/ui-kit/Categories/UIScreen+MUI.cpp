#include "ui-kit/Categories/UIScreen+MUI.h"

#include <mutex>

#include "plat/Screen.h"
#include "ui-kit/Navigation/MUINavigationHooks.h"

namespace {
std::mutex& paramMutex() {
    static std::mutex mutex;
    return mutex;
}
MUIScreenParam& param() {
    static MUIScreenParam value;
    return value;
}

// The kit's navigation hooks go in when the process loads, before the
// application starts; this file is linked by every program that sets the
// screen metrics at launch.
const bool kNavigationHooksLoaded = (mui_loadNavigationHooks(), true);
}  // namespace

void mui_initialUIScreenParam() {
    std::lock_guard lock(paramMutex());
    auto& p = param();
    const plat::Rect bounds = plat::Screen::mainScreen()->bounds();
    p.MUIScreenFullLayout = true;
    p.MUIScreenHeight = bounds.size.height;
    p.MUIScreenFrame = bounds;
    p.MUITopBarHeight = 64;
    p.MUIStatusBarHeight = 20;
    p.MUIContentHeight = p.MUIScreenHeight - 64;
}

MUIScreenParam mui_screenParam() {
    std::lock_guard lock(paramMutex());
    return param();
}

bool MUIScreenFullLayout() { return mui_screenParam().MUIScreenFullLayout; }
plat::Rect MUIScreenFrame() { return mui_screenParam().MUIScreenFrame; }
double MUIScreenHeight() { return mui_screenParam().MUIScreenHeight; }
double MUITopBarHeight() { return mui_screenParam().MUITopBarHeight; }
double MUIStatusBarHeight() { return mui_screenParam().MUIStatusBarHeight; }
double MUIContentHeight() { return mui_screenParam().MUIContentHeight; }

#include "app/UIScreen+MUI.h"

#include <mutex>

#include "plat/Screen.h"

namespace {
std::mutex& paramMutex() {
    static std::mutex mutex;
    return mutex;
}
MUIScreenParam& param() {
    static MUIScreenParam value;
    return value;
}
}  // namespace

void mui_initialUIScreenParam() {
    MUIScreenParam metrics;
    metrics.screenHeight = plat::Screen::mainScreen()->bounds().size.height;
    metrics.contentHeight = metrics.screenHeight - metrics.topBarHeight;
    std::lock_guard lock(paramMutex());
    param() = metrics;
}

MUIScreenParam mui_screenParam() {
    std::lock_guard lock(paramMutex());
    return param();
}

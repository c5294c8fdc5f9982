#include "WFMKit/WFMAlertDialogInjection.h"

#include <mutex>

#include "plat/ClassRegistry.h"

namespace {
std::mutex& injectionMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<std::string>& injectedClass() {
    static std::optional<std::string> className;
    return className;
}
}  // namespace

bool WFMAlertDialogInjection::setAlertDialogClass(std::string_view className) {
    if (className.empty() || !plat::ClassRegistry::shared().hasClass(className)) {
        return false;
    }
    std::lock_guard lock(injectionMutex());
    injectedClass() = std::string(className);
    return true;
}

std::optional<std::string> WFMAlertDialogInjection::alertDialogClass() {
    std::lock_guard lock(injectionMutex());
    return injectedClass();
}

void WFMAlertDialogInjection::reset() {
    std::lock_guard lock(injectionMutex());
    injectedClass().reset();
}

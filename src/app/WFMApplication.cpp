#include "app/WFMApplication.h"

#include "plat/ClassRegistry.h"
#include "plat/ViewController.h"
#include "plat/Window.h"

unsigned WFMApplication::supportedInterfaceOrientationsForWindow(plat::Window* window) {
    constexpr const char* kAlertClass = "UIAlertController";
    if (window && plat::ClassRegistry::shared().hasClass(kAlertClass)) {
        const auto root = window->rootViewController();
        const auto presented = root ? root->presentedViewController() : nullptr;
        if (presented && presented->isKindOf(kAlertClass)) {
            return plat::InterfaceOrientationMask::Portrait;
        }
    }
    return plat::Application::supportedInterfaceOrientationsForWindow(window);
}

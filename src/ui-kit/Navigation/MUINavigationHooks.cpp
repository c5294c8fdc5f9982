#include "ui-kit/Navigation/MUINavigationHooks.h"

#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "ui-kit/Navigation/UIViewController+MUINavigation.h"

void mui_writeViewControllerCount(size_t count) {
    MUPSystemConsole::print("navigationcontroller's viewcontrollers count:" + std::to_string(count));
}

// The exchanged push: the gesture stays off while the push runs and the
// navigation controller hears its own did-show call.
void mui_pushViewControllerHack(plat::NavigationController& nav, const std::shared_ptr<plat::ViewController>& vc,
                                bool animated, const std::function<void()>& push) {
    if (!(vc && mui_disableInteractivePopGestureRecognizer(*vc)) && !nav.isImagePickerController()) {
        if (auto gesture = nav.interactivePopGestureRecognizer()) {
            gesture->setEnabled(false);
            nav.setDelegate(std::static_pointer_cast<plat::NavigationController>(nav.shared_from_this()));
        }
    }
    push();
}

namespace {

// The navigation controller's answer to its own did-show call.
void didShow(plat::NavigationController& nav, plat::ViewController& shown, bool animated) {
    if (!mui_disableInteractivePopGestureRecognizer(shown)) {
        if (auto gesture = nav.interactivePopGestureRecognizer()) {
            const size_t count = nav.viewControllers().size();
            if (count >= 2) {
                gesture->setEnabled(true);
            } else if (count == 1) {
                gesture->setEnabled(false);
            } else {
                mui_writeViewControllerCount(count);
            }
        }
    }
    auto& pending = mui_pendingNavigationCompletion();
    const bool run = pending.target.get() == &shown && pending.block;
    // The target is cleared first, so a navigation the block starts keeps its own;
    // the block stays in the slot until the next call replaces it.
    pending.target = nullptr;
    if (run) {
        auto block = pending.block;
        block();
    }
}

}  // namespace

void mui_viewDidAppearHack(plat::ViewController& vc, bool) { mui_applyInteractivePopGestureRecognizerStatus(vc); }

void mui_viewDidDisappearHack(plat::ViewController& vc, bool) { mui_applyInteractivePopGestureRecognizerStatus(vc); }

MUINavigationPendingCompletion& mui_pendingNavigationCompletion() {
    static MUINavigationPendingCompletion pending;
    return pending;
}

bool mui_installNavigationHooks() {
    // In this order: the navigation controller's push (with its did-show
    // answer), then the view controller's did-appear and did-disappear.
    bool all = true;
    const auto check = [&all](bool installed) {
        if (!installed) MUPSystemConsole::print("hack failed!");
        all = all && installed;
    };
    check(plat::NavigationController::installPushHook(mui_pushViewControllerHack) &&
          plat::NavigationController::installDidShowHook(didShow));
    check(plat::ViewController::installDidAppearHook(mui_viewDidAppearHack));
    check(plat::ViewController::installDidDisappearHook(mui_viewDidDisappearHack));
    return all;
}

bool mui_loadNavigationHooks() {
    static const bool installed = mui_installNavigationHooks();
    return installed;
}

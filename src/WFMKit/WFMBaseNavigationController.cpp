#include "WFMKit/WFMBaseNavigationController.h"

#include "WFMKit/UIViewController+WFMKitHelper.h"

namespace {
// Marks a reported pop for its duration: the platform's pops call each
// other, and only the outer one is reported.
class ReportScope {
public:
    explicit ReportScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~ReportScope() { flag_ = false; }
    ReportScope(const ReportScope&) = delete;
    ReportScope& operator=(const ReportScope&) = delete;

private:
    bool& flag_;
};
}  // namespace

WFMBaseNavigationController::WFMBaseNavigationController(std::shared_ptr<plat::ViewController> root)
    : plat::NavigationController(std::move(root)) {}

void WFMBaseNavigationController::pushViewController(std::shared_ptr<plat::ViewController> screen, bool animated) {
    if (screen) {
        wfm_setEnableStatusBarStyleFromSkin(*screen, true);
    }
    const auto delegate = wfmBaseDelegate();
    if (delegate && screen) {
        delegate->wfm_baseNavigationControllerWillPush(*this, *screen);
    }
    plat::NavigationController::pushViewController(screen, animated);
    if (delegate && screen) {
        delegate->wfm_baseNavigationControllerDidPush(*this, *screen);
    }
}

std::shared_ptr<plat::ViewController> WFMBaseNavigationController::popViewControllerAnimated(bool animated) {
    if (reporting_) {
        return plat::NavigationController::popViewControllerAnimated(animated);
    }
    const ReportScope scope(reporting_);
    const auto delegate = wfmBaseDelegate();
    if (delegate) {
        delegate->wfm_baseNavigationControllerWillPop(*this);
    }
    auto popped = plat::NavigationController::popViewControllerAnimated(animated);
    if (delegate) {
        delegate->wfm_baseNavigationControllerDidPop(*this);
    }
    return popped;
}

std::vector<std::shared_ptr<plat::ViewController>> WFMBaseNavigationController::popToViewController(
    const plat::ViewController* screen, bool animated) {
    if (reporting_) {
        return plat::NavigationController::popToViewController(screen, animated);
    }
    const ReportScope scope(reporting_);
    const auto delegate = wfmBaseDelegate();
    if (delegate) {
        delegate->wfm_baseNavigationControllerWillPopToViewController(*this, screen);
    }
    auto popped = plat::NavigationController::popToViewController(screen, animated);
    if (delegate) {
        delegate->wfm_baseNavigationControllerDidPopToViewController(*this, screen);
    }
    return popped;
}

std::vector<std::shared_ptr<plat::ViewController>> WFMBaseNavigationController::popToRootViewControllerAnimated(
    bool animated) {
    if (reporting_) {
        return plat::NavigationController::popToRootViewControllerAnimated(animated);
    }
    const ReportScope scope(reporting_);
    const auto delegate = wfmBaseDelegate();
    if (delegate) {
        delegate->wfm_baseNavigationControllerWillPopToRootViewController(*this);
    }
    auto popped = plat::NavigationController::popToRootViewControllerAnimated(animated);
    if (delegate) {
        delegate->wfm_baseNavigationControllerDidPopToRootViewController(*this);
    }
    return popped;
}

bool WFMBaseNavigationController::shouldAutorotate() const {
    const auto top = topViewController();
    return top ? top->shouldAutorotate() : plat::ViewController::shouldAutorotate();
}

unsigned WFMBaseNavigationController::supportedInterfaceOrientations() const {
    const auto top = topViewController();
    return top ? top->supportedInterfaceOrientations() : plat::ViewController::supportedInterfaceOrientations();
}

plat::InterfaceOrientation WFMBaseNavigationController::preferredInterfaceOrientationForPresentation() const {
    const auto top = topViewController();
    return top ? top->preferredInterfaceOrientationForPresentation()
               : plat::ViewController::preferredInterfaceOrientationForPresentation();
}

plat::StatusBarStyle WFMBaseNavigationController::preferredStatusBarStyle() const {
    const auto top = topViewController();
    return top ? wfm_preferredStatusBarStyle(*top) : plat::ViewController::preferredStatusBarStyle();
}

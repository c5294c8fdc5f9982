#pragma once

#include <memory>
#include <vector>

#include "plat/NavigationController.h"

class WFMBaseNavigationController;

// Hears every push and pop of a WFMBaseNavigationController, before and
// after the platform's step. Every operation is optional (empty here).
class WFMBaseNavigationControllerDelegate {
public:
    virtual ~WFMBaseNavigationControllerDelegate() = default;
    virtual void wfm_baseNavigationControllerWillPush(WFMBaseNavigationController& stack,
                                                      plat::ViewController& screen) {}
    virtual void wfm_baseNavigationControllerWillPop(WFMBaseNavigationController& stack) {}
    virtual void wfm_baseNavigationControllerDidPush(WFMBaseNavigationController& stack, plat::ViewController& screen) {
    }
    virtual void wfm_baseNavigationControllerDidPop(WFMBaseNavigationController& stack) {}
    virtual void wfm_baseNavigationControllerWillPopToViewController(WFMBaseNavigationController& stack,
                                                                     const plat::ViewController* target) {}
    virtual void wfm_baseNavigationControllerDidPopToViewController(WFMBaseNavigationController& stack,
                                                                    const plat::ViewController* target) {}
    virtual void wfm_baseNavigationControllerWillPopToRootViewController(WFMBaseNavigationController& stack) {}
    virtual void wfm_baseNavigationControllerDidPopToRootViewController(WFMBaseNavigationController& stack) {}
};

// The navigation stack of the framework (the launch page, and each tab of
// the main container): the top screen decides rotation and status-bar style
// (through the skin when it is marked), every pushed screen is marked to
// take its status-bar style from the skin, and the delegate hears every push
// and pop.
//
// Main thread only.
class WFMBaseNavigationController : public plat::NavigationController {
public:
    WFMBaseNavigationController() = default;
    explicit WFMBaseNavigationController(std::shared_ptr<plat::ViewController> root);
    static std::shared_ptr<WFMBaseNavigationController> initWithRootViewController(
        std::shared_ptr<plat::ViewController> root) {
        return std::make_shared<WFMBaseNavigationController>(std::move(root));
    }

    void pushViewController(std::shared_ptr<plat::ViewController> screen, bool animated) override;
    std::shared_ptr<plat::ViewController> popViewControllerAnimated(bool animated) override;
    std::vector<std::shared_ptr<plat::ViewController>> popToViewController(const plat::ViewController* screen,
                                                                           bool animated) override;
    std::vector<std::shared_ptr<plat::ViewController>> popToRootViewControllerAnimated(bool animated) override;

    // The top screen's answers; the platform's own for an empty stack.
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;
    plat::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
    plat::StatusBarStyle preferredStatusBarStyle() const override;

    std::shared_ptr<WFMBaseNavigationControllerDelegate> wfmBaseDelegate() const { return wfmBaseDelegate_.lock(); }
    void setWfmBaseDelegate(const std::shared_ptr<WFMBaseNavigationControllerDelegate>& delegate) {
        wfmBaseDelegate_ = delegate;
    }

private:
    std::weak_ptr<WFMBaseNavigationControllerDelegate> wfmBaseDelegate_;
    bool reporting_ = false;  // a pop is being reported (inner platform pops are not)
};

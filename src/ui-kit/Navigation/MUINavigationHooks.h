#pragma once
// The kit's code around the platform's navigation: the push hook (the
// swipe-back gesture is off while a push runs and the navigation controller
// hears its own did-show call), the did-show answer (gesture back on deeper
// than the root, the pending completion run), and the view controllers'
// did-appear and did-disappear hooks (each controller applies its swipe-back
// flag). Installed once per process, when the process loads; a hook the
// platform refuses writes "hack failed!" to the console.

#include <functional>
#include <memory>

#include "plat/GestureRecognizer.h"
#include "plat/NavigationController.h"
#include "plat/ViewController.h"

/// Installs the hooks once per process (later calls do nothing); answers
/// whether every hook went in the first time.
bool mui_loadNavigationHooks();
/// One installation attempt: each hook the platform refuses (one is in place
/// already) writes "hack failed!"; answers whether all went in.
bool mui_installNavigationHooks();

/// The kit's push, run in place of the platform's: unless the pushed
/// controller opts out or the navigation controller is an image picker, the
/// swipe-back gesture is off and the navigation controller becomes its own
/// delegate; then `push` does the platform's push.
void mui_pushViewControllerHack(plat::NavigationController& nav, const std::shared_ptr<plat::ViewController>& vc,
                                bool animated, const std::function<void()>& push);
/// Run after the platform's did-appear / did-disappear: the controller applies its swipe-back flag.
void mui_viewDidAppearHack(plat::ViewController& vc, bool animated);
void mui_viewDidDisappearHack(plat::ViewController& vc, bool animated);

/// Writes "navigationcontroller's viewcontrollers count:%zd" to the console.
void mui_writeViewControllerCount(size_t count);

/// The gesture delegate a controller puts on its navigation controller's
/// swipe-back gesture (one per controller).
class MUIPopGestureDelegate : public plat::GestureRecognizerDelegate {
public:
    explicit MUIPopGestureDelegate(std::weak_ptr<plat::ViewController> controller)
        : controller_(std::move(controller)) {}
    std::shared_ptr<plat::ViewController> controller() const { return controller_.lock(); }

private:
    std::weak_ptr<plat::ViewController> controller_;
};

/// The one pending navigation completion of the process (main thread only).
struct MUINavigationPendingCompletion {
    std::shared_ptr<plat::ViewController> target;
    std::function<void()> block;
};
MUINavigationPendingCompletion& mui_pendingNavigationCompletion();

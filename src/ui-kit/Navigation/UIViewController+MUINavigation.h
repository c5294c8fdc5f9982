#pragma once
// Navigation and presentation operations on the platform's controllers:
// push and pop with a completion that runs when the target screen is shown,
// push-or-present and pop-or-dismiss in one call, presentation and dismissal
// that look like a push from the right and a pop to the left, dismissal of a
// chain of presented screens, image buttons in the navigation bar, tab bar
// items with untinted images, and the per-controller swipe-back flag.
//
// Where an operation exists for both kinds, the navigation controller's one
// answers for a navigation controller whatever the static type.
//
// Main thread only, except mui_dismissViewControllerAnimatedEx, which hands
// the dismissal to the main queue when called from another thread.

#include <functional>
#include <memory>
#include <string>

#include "plat/Image.h"
#include "plat/NavigationController.h"
#include "plat/GestureRecognizer.h"
#include "plat/ViewController.h"

using MUICompletion = std::function<void()>;

/// The duration of the push-like window transitions.
inline constexpr double kMUIPushTransitionDuration = 0.3;

// Swipe-back flag ---------------------------------------------------------------------
bool mui_disableInteractivePopGestureRecognizer(const plat::ViewController& vc);
/// Stores the flag and applies it at once.
void setMui_disableInteractivePopGestureRecognizer(plat::ViewController& vc, bool disable);
/// Flag set: the gesture off with no delegate; else on with this controller as
/// its delegate at exactly 2 screens, off at 1, unchanged (console message) otherwise.
void mui_applyInteractivePopGestureRecognizerStatus(plat::ViewController& vc);

// Navigation controller ---------------------------------------------------------------
/// Puts (block, vc) into the pending slot and makes `delegate` the navigation controller's delegate.
void mui_setCompletionBlock(plat::NavigationController& nav, MUICompletion block,
                            const std::shared_ptr<plat::ViewController>& vc,
                            const std::shared_ptr<plat::NavigationControllerDelegate>& delegate);
void mui_pushViewController(plat::NavigationController& nav, const std::shared_ptr<plat::ViewController>& vc,
                            bool animated, MUICompletion completion);
void mui_popToViewController(plat::NavigationController& nav, const std::shared_ptr<plat::ViewController>& vc,
                             bool animated, MUICompletion completion);
/// Nothing (and the block never runs) on the root or while a presented screen shows.
void mui_popViewControllerAnimated(plat::NavigationController& nav, bool animated, MUICompletion completion);
void mui_popToRootViewControllerAnimated(plat::NavigationController& nav, bool animated, MUICompletion completion);
/// The first screen-edge pan recogniser of the navigation controller's view.
std::shared_ptr<plat::ScreenEdgePanGestureRecognizer> mui_screenEdgePanGestureRecognizer(
    plat::NavigationController& nav);

// View controller ---------------------------------------------------------------------
/// Pushes when the controller has a navigation controller, presents (wrapped) otherwise.
void mui_pushViewController(plat::ViewController& vc, const std::shared_ptr<plat::ViewController>& shown, bool animated,
                            MUICompletion completion);
/// Pops with 2 or more screens in the stack, dismisses otherwise.
void mui_popViewControllerAnimated(plat::ViewController& vc, bool animated, MUICompletion completion);
/// Presents like a push from the right (wrapped in a bar-less navigation controller).
void mui_presentViewControllerEx(plat::ViewController& vc, const std::shared_ptr<plat::ViewController>& shown,
                                 bool animated, MUICompletion completion);
/// Dismisses like a pop to the left.
void mui_dismissViewControllerAnimatedEx(plat::ViewController& vc, bool animated);
void mui_dismissViewControllerAnimatedEx(plat::ViewController& vc, bool animated, MUICompletion completion);
/// Dismisses the controller and every controller presented above it.
void mui_rescureDismissViewControllerAnimatedEx(plat::ViewController& vc, bool animated);
void mui_rescureDismissViewController(plat::ViewController& vc, bool includeSelf, bool animated);

// Navigation items --------------------------------------------------------------------
/// A button's action; none: pop the controller's navigation controller (left buttons only).
using MUIBarButtonAction = std::function<void()>;
void mui_setLeftBarButtonItemWithImage(plat::ViewController& vc, std::shared_ptr<plat::Image> image,
                                       std::shared_ptr<plat::Image> highlightedImage, MUIBarButtonAction action = {});
void mui_setRightBarButtonItemWithImage(plat::ViewController& vc, std::shared_ptr<plat::Image> image,
                                        std::shared_ptr<plat::Image> highlightedImage, MUIBarButtonAction action);
void mui_addLeftBarButtonItemWithImage(plat::ViewController& vc, std::shared_ptr<plat::Image> image,
                                       std::shared_ptr<plat::Image> highlightedImage, MUIBarButtonAction action = {});
void mui_addRightBarButtonItemWithImage(plat::ViewController& vc, std::shared_ptr<plat::Image> image,
                                        std::shared_ptr<plat::Image> highlightedImage, MUIBarButtonAction action);
/// Pops the navigation controller, animated.
void mui_popViewController(plat::ViewController& vc);

// Tab bar item ------------------------------------------------------------------------
/// Only when the controller has a tab bar item: a new one with untinted images.
void mui_setTabBarItemTitle(plat::ViewController& vc, const std::string& title, std::shared_ptr<plat::Image> image,
                            std::shared_ptr<plat::Image> selectedImage);

#include "ui-kit/Navigation/UIViewController+MUINavigation.h"

#include "plat/Animation.h"
#include "plat/BarButtonItem.h"
#include "plat/Button.h"
#include "plat/DispatchQueue.h"
#include "plat/MainThread.h"
#include "plat/NavigationItem.h"
#include "plat/TabBarController.h"
#include "plat/TabBarItem.h"
#include "plat/Window.h"
#include "ui-kit/Navigation/MUINavigationHooks.h"

namespace {

constexpr const char* kDisablePopGestureKey = "mui.disableInteractivePopGestureRecognizer";
constexpr const char* kPopGestureDelegateKey = "mui.popGestureDelegate";

std::shared_ptr<plat::NavigationController> sharedNav(plat::NavigationController& nav) {
    return std::static_pointer_cast<plat::NavigationController>(nav.shared_from_this());
}

/// Adds the push-like transition from `side` to the window's layer.
void addWindowTransition(plat::ViewController& vc, const char* side) {
    plat::Window* window = vc.viewWindow();
    if (!window) window = plat::Application::shared().keyWindowOrFirstWindow().get();
    if (!window) return;
    auto transition = plat::Transition::animation();
    transition->setType("push");
    transition->setSubtype(side);
    transition->setDuration(kMUIPushTransitionDuration);
    transition->setTimingFunction("easeInEaseOut");
    window->layer().addAnimation(transition, "transition");
}

std::shared_ptr<plat::Button> barButton(std::shared_ptr<plat::Image> image, std::shared_ptr<plat::Image> highlighted,
                                        plat::ContentHorizontalAlignment alignment, MUIBarButtonAction action) {
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setFrame({0, 0, 44, 44});
    button->setContentHorizontalAlignment(alignment);
    button->setImage(std::move(image), plat::ControlState::Normal);
    button->setImage(std::move(highlighted), plat::ControlState::Highlighted);
    if (action) button->addAction([action](plat::Control&) { action(); }, plat::ControlEvents::TouchUpInside);
    return button;
}

std::shared_ptr<plat::BarButtonItem> barItem(const std::shared_ptr<plat::Button>& button) {
    auto holder = std::make_shared<plat::View>(button->bounds());
    holder->addSubview(button);
    return plat::BarButtonItem::withCustomView(holder);
}

MUIBarButtonAction popAction(plat::ViewController& vc, MUIBarButtonAction action) {
    if (action) return action;
    std::weak_ptr<plat::ViewController> weak = vc.sharedController();
    return [weak] {
        if (auto self = weak.lock()) mui_popViewController(*self);
    };
}

}  // namespace

bool mui_disableInteractivePopGestureRecognizer(const plat::ViewController& vc) {
    const plat::Value flag = vc.attachment(kDisablePopGestureKey);
    return flag.isBool() && flag.asBool();
}

void setMui_disableInteractivePopGestureRecognizer(plat::ViewController& vc, bool disable) {
    vc.setAttachment(kDisablePopGestureKey, plat::Value(disable));
    mui_applyInteractivePopGestureRecognizerStatus(vc);
}

void mui_applyInteractivePopGestureRecognizerStatus(plat::ViewController& vc) {
    plat::NavigationController* nav = vc.navigationController();
    if (!nav) return;
    auto gesture = nav->interactivePopGestureRecognizer();
    if (!gesture) return;
    if (mui_disableInteractivePopGestureRecognizer(vc)) {
        gesture->setDelegate(nullptr);
        gesture->setEnabled(false);
        return;
    }
    const size_t count = nav->viewControllers().size();
    if (count == 2) {
        auto delegate = vc.attachment<MUIPopGestureDelegate>(kPopGestureDelegateKey);
        if (!delegate) {
            delegate = std::make_shared<MUIPopGestureDelegate>(vc.sharedController());
            vc.setAttachment(kPopGestureDelegateKey, delegate);
        }
        gesture->setDelegate(delegate);
        gesture->setEnabled(true);
    } else if (count == 1) {
        gesture->setDelegate(nullptr);
        gesture->setEnabled(false);
    } else {
        mui_writeViewControllerCount(count);
    }
}

void mui_setCompletionBlock(plat::NavigationController& nav, MUICompletion block,
                            const std::shared_ptr<plat::ViewController>& vc,
                            const std::shared_ptr<plat::NavigationControllerDelegate>& delegate) {
    auto& pending = mui_pendingNavigationCompletion();
    pending.block = std::move(block);
    pending.target = vc;
    nav.setDelegate(delegate);
}

void mui_pushViewController(plat::NavigationController& nav, const std::shared_ptr<plat::ViewController>& vc,
                            bool animated, MUICompletion completion) {
    mui_loadNavigationHooks();
    mui_setCompletionBlock(nav, std::move(completion), vc, sharedNav(nav));
    nav.pushViewController(vc, animated);
}

void mui_popToViewController(plat::NavigationController& nav, const std::shared_ptr<plat::ViewController>& vc,
                             bool animated, MUICompletion completion) {
    mui_loadNavigationHooks();
    mui_setCompletionBlock(nav, std::move(completion), vc, sharedNav(nav));
    nav.popToViewController(vc.get(), animated);
}

void mui_popViewControllerAnimated(plat::NavigationController& nav, bool animated, MUICompletion completion) {
    const auto& stack = nav.viewControllers();
    const auto visible = nav.visibleViewController();
    const auto it = std::find(stack.begin(), stack.end(), visible);
    if (it == stack.end() || it == stack.begin()) return;
    mui_popToViewController(nav, *(it - 1), animated, std::move(completion));
}

void mui_popToRootViewControllerAnimated(plat::NavigationController& nav, bool animated, MUICompletion completion) {
    const auto& stack = nav.viewControllers();
    if (stack.empty() || nav.visibleViewController() == stack.front()) return;
    mui_loadNavigationHooks();
    mui_setCompletionBlock(nav, std::move(completion), stack.front(), sharedNav(nav));
    nav.popToRootViewControllerAnimated(animated);
}

std::shared_ptr<plat::ScreenEdgePanGestureRecognizer> mui_screenEdgePanGestureRecognizer(
    plat::NavigationController& nav) {
    for (const auto& recognizer : nav.view()->gestureRecognizers())
        if (auto edge = std::dynamic_pointer_cast<plat::ScreenEdgePanGestureRecognizer>(recognizer)) return edge;
    return nullptr;
}

void mui_pushViewController(plat::ViewController& vc, const std::shared_ptr<plat::ViewController>& shown, bool animated,
                            MUICompletion completion) {
    if (auto* nav = dynamic_cast<plat::NavigationController*>(&vc)) {
        mui_pushViewController(*nav, shown, animated, std::move(completion));
        return;
    }
    if (plat::View* view = vc.viewIfLoaded(); view && view->window()) view->window()->endEditing(true);
    if (std::dynamic_pointer_cast<plat::NavigationController>(shown)) {
        mui_presentViewControllerEx(vc, shown, animated, std::move(completion));
    } else if (plat::NavigationController* nav = vc.navigationController()) {
        shown->setHidesBottomBarWhenPushed(true);
        mui_pushViewController(*nav, shown, animated, std::move(completion));
    } else {
        mui_presentViewControllerEx(vc, shown, animated, std::move(completion));
    }
}

void mui_popViewControllerAnimated(plat::ViewController& vc, bool animated, MUICompletion completion) {
    if (auto* nav = dynamic_cast<plat::NavigationController*>(&vc)) {
        mui_popViewControllerAnimated(*nav, animated, std::move(completion));
        return;
    }
    if (plat::NavigationController* nav = vc.navigationController(); nav && nav->viewControllers().size() >= 2) {
        mui_popViewControllerAnimated(*nav, animated, std::move(completion));
    } else {
        mui_dismissViewControllerAnimatedEx(vc, animated, std::move(completion));
    }
}

void mui_presentViewControllerEx(plat::ViewController& vc, const std::shared_ptr<plat::ViewController>& shown,
                                 bool animated, MUICompletion completion) {
    std::shared_ptr<plat::ViewController> presented = shown;
    if (!std::dynamic_pointer_cast<plat::NavigationController>(shown) &&
        !std::dynamic_pointer_cast<plat::TabBarController>(shown)) {
        auto wrapper = plat::NavigationController::initWithRootViewController(shown);
        wrapper->setNavigationBarHidden(true);
        presented = wrapper;
    }
    if (animated) addWindowTransition(vc, "fromRight");
    vc.presentViewController(presented, false, std::move(completion));
}

void mui_dismissViewControllerAnimatedEx(plat::ViewController& vc, bool animated) {
    mui_dismissViewControllerAnimatedEx(vc, animated, {});
}

void mui_dismissViewControllerAnimatedEx(plat::ViewController& vc, bool animated, MUICompletion completion) {
    auto keep = vc.sharedController();
    auto dismiss = [keep, animated, completion = std::move(completion)] {
        if (animated) addWindowTransition(*keep, "fromLeft");
        keep->dismissViewControllerAnimated(false, completion);
    };
    if (plat::isMainThread()) {
        dismiss();
    } else {
        plat::DispatchQueue::main()->async(dismiss);
    }
}

void mui_rescureDismissViewControllerAnimatedEx(plat::ViewController& vc, bool animated) {
    mui_rescureDismissViewController(vc, true, animated);
}

void mui_rescureDismissViewController(plat::ViewController& vc, bool includeSelf, bool animated) {
    std::vector<std::shared_ptr<plat::ViewController>> collected;
    if (includeSelf) collected.push_back(vc.sharedController());
    for (auto above = vc.presentedViewController(); above; above = above->presentedViewController())
        collected.push_back(above);
    try {
        for (size_t i = collected.size(); i-- > 0;)
            mui_dismissViewControllerAnimatedEx(*collected[i], animated && i == 0);
    } catch (const std::exception&) {
        // A failed dismissal ends the rescue.
    }
}

void mui_setLeftBarButtonItemWithImage(plat::ViewController& vc, std::shared_ptr<plat::Image> image,
                                       std::shared_ptr<plat::Image> highlightedImage, MUIBarButtonAction action) {
    auto button = barButton(std::move(image), std::move(highlightedImage), plat::ContentHorizontalAlignment::Left,
                            popAction(vc, std::move(action)));
    vc.navigationItem().setLeftBarButtonItem(barItem(button));
}

void mui_setRightBarButtonItemWithImage(plat::ViewController& vc, std::shared_ptr<plat::Image> image,
                                        std::shared_ptr<plat::Image> highlightedImage, MUIBarButtonAction action) {
    auto button = barButton(std::move(image), std::move(highlightedImage), plat::ContentHorizontalAlignment::Right,
                            std::move(action));
    vc.navigationItem().setRightBarButtonItem(barItem(button));
}

void mui_addLeftBarButtonItemWithImage(plat::ViewController& vc, std::shared_ptr<plat::Image> image,
                                       std::shared_ptr<plat::Image> highlightedImage, MUIBarButtonAction action) {
    auto button = barButton(std::move(image), std::move(highlightedImage), plat::ContentHorizontalAlignment::Left,
                            popAction(vc, std::move(action)));
    auto items = vc.navigationItem().leftBarButtonItems();
    items.push_back(barItem(button));
    vc.navigationItem().setLeftBarButtonItems(std::move(items));
}

void mui_addRightBarButtonItemWithImage(plat::ViewController& vc, std::shared_ptr<plat::Image> image,
                                        std::shared_ptr<plat::Image> highlightedImage, MUIBarButtonAction action) {
    auto button = barButton(std::move(image), std::move(highlightedImage), plat::ContentHorizontalAlignment::Right,
                            std::move(action));
    auto items = vc.navigationItem().rightBarButtonItems();
    items.push_back(barItem(button));
    vc.navigationItem().setRightBarButtonItems(std::move(items));
}

void mui_popViewController(plat::ViewController& vc) {
    if (plat::NavigationController* nav = vc.navigationController()) nav->popViewControllerAnimated(true);
}

void mui_setTabBarItemTitle(plat::ViewController& vc, const std::string& title, std::shared_ptr<plat::Image> image,
                            std::shared_ptr<plat::Image> selectedImage) {
    if (!vc.tabBarItemIfCreated()) return;
    const auto original = plat::Image::RenderingMode::AlwaysOriginal;
    vc.setTabBarItem(
        std::make_shared<plat::TabBarItem>(title, image ? image->imageWithRenderingMode(original) : nullptr,
                                           selectedImage ? selectedImage->imageWithRenderingMode(original) : nullptr));
}

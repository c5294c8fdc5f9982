#include "plat/NavigationController.h"

#include "plat/ScrollView.h"
#include "plat/Screen.h"
#include "plat/TabBarController.h"
#include "plat/UIRuntime.h"
#include "plat/View.h"

#include <algorithm>

namespace plat {

NavigationController::NavigationController() { bar_ = std::make_shared<NavigationBar>(); }

NavigationController::NavigationController(std::shared_ptr<ViewController> root) : NavigationController() {
    if (root) {
        addChildViewController(root);
        stack_.push_back(root);
        bar_->pushNavigationItem(root->sharedNavigationItem());
        root->didMoveToParentViewController(this);
    }
}

NavigationBar& NavigationController::navigationBar() { return *bar_; }

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (top && top->presentedViewController()) return top->presentedViewController();
    if (presentedViewController()) return presentedViewController();
    return top;
}

void NavigationController::loadView() {
    auto v = std::make_shared<View>(Screen::mainScreen()->bounds());
    v->setBackgroundColor(Color::white());
    setView(v);
    std::weak_ptr<Object> weak = weak_from_this();
    bar_->setBackHandler([weak] {
        if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
            self->popViewControllerAnimated(true);
    });
    v->addSubview(bar_);
    v->addGestureRecognizer(interactivePopGestureRecognizer());
}

std::shared_ptr<ScreenEdgePanGestureRecognizer> NavigationController::interactivePopGestureRecognizer() {
    if (!popGesture_) {
        std::weak_ptr<Object> weak = weak_from_this();
        popGesture_ = std::make_shared<ScreenEdgePanGestureRecognizer>([weak](GestureRecognizer& g) {
            auto self = std::static_pointer_cast<NavigationController>(weak.lock());
            if (!self || g.state() != GestureRecognizer::State::Ended) return;
            auto& pan = static_cast<PanGestureRecognizer&>(g);
            const double w = self->viewIfLoaded() ? self->viewIfLoaded()->bounds().size.width : 320;
            if (pan.translationInView(nullptr).x > w / 3 && self->stack_.size() > 1)
                self->popViewControllerAnimated(true);
        });
        popGesture_->setEdges(ScreenEdgePanGestureRecognizer::Left);
        popGesture_->setName("interactivePopGesture");
    }
    return popGesture_;
}

Rect NavigationController::contentFrameFor(const ViewController& vc) const {
    const View* v = viewIfLoaded();
    const Rect b = v ? v->bounds() : Screen::mainScreen()->bounds();
    if (barHidden_) return b;
    const bool extends = (vc.edgesForExtendedLayout() & RectEdge::Top) &&
                         (bar_->isTranslucent() || vc.extendedLayoutIncludesOpaqueBars());
    if (extends) return b;
    const double top = bar_->frame().maxY();
    return {b.origin.x, b.origin.y + top, b.size.width, b.size.height - top};
}

void NavigationController::viewDidLayoutSubviews() {
    View* v = viewIfLoaded();
    if (!v) return;
    const bool statusBar = !Application::shared().isStatusBarHidden() && v->convertPointToView(Point(), nullptr).y < 1;
    const double top = statusBar ? Screen::kStatusBarHeight : 0;
    bar_->setFrame(Rect(0, top, v->bounds().size.width, NavigationBar::kHeight));
    bar_->setHidden(barHidden_);
    v->bringSubviewToFront(bar_.get());
    if (auto topVC = topViewController();
        topVC && topVC->isViewLoaded() && topVC->viewIfLoaded()->superviewPtr() == v) {
        topVC->viewIfLoaded()->setFrame(contentFrameFor(*topVC));
        adjustInsets(*topVC);
    }
}

void NavigationController::adjustInsets(ViewController& vc) {
    if (!vc.automaticallyAdjustsScrollViewInsets() || !vc.isViewLoaded()) return;
    auto* scroll = dynamic_cast<ScrollView*>(vc.viewIfLoaded());
    if (!scroll) {
        const auto& subs = vc.viewIfLoaded()->subviews();
        if (!subs.empty()) scroll = dynamic_cast<ScrollView*>(subs.front().get());
    }
    if (!scroll) return;
    const Rect content = contentFrameFor(vc);
    const double barBottom = barHidden_ ? 0 : bar_->frame().maxY();
    const double top = content.origin.y < barBottom ? barBottom - content.origin.y : 0;
    double bottom = 0;
    if (auto* tbc = tabBarController(); tbc && !tbc->tabBar().isHidden() && tbc->tabBar().isTranslucent()) {
        bottom = tbc->tabBar().frame().size.height;
    }
    EdgeInsets insets = scroll->contentInset();
    if (insets.top != top || insets.bottom != bottom) {
        insets.top = top;
        insets.bottom = bottom;
        scroll->setContentInset(insets);
        scroll->setContentOffset(Point(scroll->contentOffset().x, -top));
    }
}

bool NavigationController::onScreen() const {
    return appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
}

void NavigationController::installView(ViewController& vc, bool below) {
    View* v = view().get();
    auto child = vc.view();
    child->setFrame(contentFrameFor(vc));
    child->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    if (child->superviewPtr() != v) {
        if (below) {
            v->insertSubview(child, 0);
        } else {
            v->insertSubviewBelow(child, bar_.get());
        }
    }
    adjustInsets(vc);
    child->layoutIfNeeded();
}

std::vector<ViewController*> NavigationController::childrenForAppearanceForwarding() const {
    auto top = topViewController();
    return top ? std::vector<ViewController*>{top.get()} : std::vector<ViewController*>{};
}

void NavigationController::prepareChildrenForAppearance() {
    if (auto top = topViewController()) installView(*top, false);
}

void NavigationController::viewWillAppear(bool animated) {
    if (auto top = topViewController())
        if (auto d = delegate()) d->navigationControllerWillShowViewController(*this, *top, animated);
}

void NavigationController::appearanceTransitionDidFinish(bool appeared, bool animated) {
    if (!appeared) return;
    if (auto top = topViewController())
        if (auto d = delegate()) d->navigationControllerDidShowViewController(*this, *top, animated);
}

namespace {
struct NavigationHooks {
    NavigationController::PushHook push;
    NavigationController::DidShowHook didShow;
};
// Written once at start-up on the main thread, read there afterwards.
NavigationHooks& navigationHooks() {
    static NavigationHooks hooks;
    return hooks;
}
}  // namespace

bool NavigationController::installPushHook(PushHook hook) {
    return ui::installHookOnce(navigationHooks().push, std::move(hook));
}

bool NavigationController::installDidShowHook(DidShowHook hook) {
    return ui::installHookOnce(navigationHooks().didShow, std::move(hook));
}

void NavigationController::removeHooksForTesting() { navigationHooks() = {}; }

void NavigationController::navigationControllerDidShowViewController(NavigationController& nav, ViewController& vc,
                                                                     bool animated) {
    if (const auto& hook = navigationHooks().didShow) hook(nav, vc, animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> vc, bool animated) {
    if (!vc) return;
    if (const auto& hook = navigationHooks().push) {
        auto keep = std::static_pointer_cast<NavigationController>(shared_from_this());
        hook(*this, vc, animated, [keep, vc, animated] { keep->platformPush(vc, animated); });
        return;
    }
    platformPush(std::move(vc), animated);
}

void NavigationController::platformPush(std::shared_ptr<ViewController> vc, bool animated) {
    if (!vc) return;
    if (std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) return;  // pushed twice
    finishPendingTransitions(this);
    auto from = topViewController();
    addChildViewController(vc);
    stack_.push_back(vc);
    vc->movingToParent_ = true;
    bar_->pushNavigationItem(vc->sharedNavigationItem(), animated);
    transition(from, vc, animated, true, {});
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (stack_.size() < 2) return nullptr;
    auto popped = popToViewController(stack_[stack_.size() - 2].get(), animated);
    return popped.empty() ? nullptr : popped.back();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController* target,
                                                                                       bool animated) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](auto& v) { return v.get() == target; });
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    finishPendingTransitions(this);
    std::vector<std::shared_ptr<ViewController>> removed(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& v : stack_) items.push_back(v->sharedNavigationItem());
    for (auto& r : removed) {
        r->willMoveToParentViewController(nullptr);
        r->movingFromParent_ = true;
    }
    bar_->setItems(items, animated);
    transition(from, stack_.back(), animated, false, removed);
    return removed;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front().get(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool animated) {
    finishPendingTransitions(this);
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed;
    for (auto& old : stack_)
        if (std::find(vcs.begin(), vcs.end(), old) == vcs.end()) removed.push_back(old);
    for (auto& r : removed) r->willMoveToParentViewController(nullptr);
    for (auto& v : vcs)
        if (v->parentViewController() != this) addChildViewController(v);
    stack_ = std::move(vcs);
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& v : stack_) items.push_back(v->sharedNavigationItem());
    bar_->setItems(items, animated);
    auto to = topViewController();
    if (from == to) {
        for (auto& r : removed) r->removeFromParentViewController();
        return;
    }
    const bool pushing = !from || std::find(stack_.begin(), stack_.end(), from) != stack_.end();
    if (pushing && to) to->movingToParent_ = true;
    transition(from, to, animated, pushing, removed);
}

void NavigationController::transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                                      bool animated, bool pushing,
                                      std::vector<std::shared_ptr<ViewController>> removed) {
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    if (!onScreen() || !to) {
        // Not on screen: the stack changes without appearance callbacks.
        if (from && from->isViewLoaded() && from != to) from->viewIfLoaded()->removeFromSuperview();
        for (auto& r : removed) {
            r->movingFromParent_ = false;
            r->removeFromParentViewController();
        }
        if (to && pushing) {
            to->movingToParent_ = false;
            to->didMoveToParentViewController(this);
        }
        if (to && isViewLoaded() && appearanceState() != AppearanceState::Disappeared) installView(*to, false);
        return;
    }
    to->loadViewIfNeeded();
    if (auto d = delegate()) d->navigationControllerWillShowViewController(*this, *to, animated);
    if (from) from->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);
    installView(*to, !pushing);
    setNeedsStatusBarAppearanceUpdate();
    startTransition(
        animated ? kNavigationTransitionDuration : 0,
        [self, from, to, animated, pushing, removed] {
            if (from && from != to && from->isViewLoaded()) from->viewIfLoaded()->removeFromSuperview();
            if (from) from->endAppearanceTransition();
            to->endAppearanceTransition();
            for (auto& r : removed) {
                r->movingFromParent_ = false;
                r->removeFromParentViewController();
            }
            if (pushing) {
                to->movingToParent_ = false;
                to->didMoveToParentViewController(self.get());
            }
            if (auto d = self->delegate()) d->navigationControllerDidShowViewController(*self, *to, animated);
        },
        this);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (barHidden_ == hidden) return;
    barHidden_ = hidden;
    if (View* v = viewIfLoaded()) {
        v->setNeedsLayout();
        v->layoutIfNeeded();
    }
}

bool NavigationController::shouldAutorotate() const {
    auto top = topViewController();
    return top ? top->shouldAutorotate() : ViewController::shouldAutorotate();
}

unsigned NavigationController::supportedInterfaceOrientations() const {
    auto top = topViewController();
    return top ? top->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

InterfaceOrientation NavigationController::preferredInterfaceOrientationForPresentation() const {
    auto top = topViewController();
    return top ? top->preferredInterfaceOrientationForPresentation()
               : ViewController::preferredInterfaceOrientationForPresentation();
}

StatusBarStyle NavigationController::preferredStatusBarStyle() const {
    return bar_->barStyle() == BarStyle::Black ? StatusBarStyle::LightContent : StatusBarStyle::Default;
}

}  // namespace plat

#include "plat/ViewController.h"

#include "plat/NavigationController.h"
#include "plat/NavigationItem.h"
#include "plat/Screen.h"
#include "plat/TabBarController.h"
#include "plat/TabBarItem.h"
#include "plat/UIRuntime.h"
#include "plat/View.h"
#include "plat/Window.h"

#include <algorithm>
#include <cstdio>

namespace plat {

namespace {

struct PendingTransition {
    std::function<void()> finish;
    const void* owner = nullptr;
    bool done = false;
};

std::vector<std::shared_ptr<PendingTransition>>& pendingTransitions() {
    static std::vector<std::shared_ptr<PendingTransition>> pending;
    return pending;
}

void runTransition(const std::shared_ptr<PendingTransition>& t) {
    if (t->done) return;
    t->done = true;
    auto& pending = pendingTransitions();
    pending.erase(std::remove(pending.begin(), pending.end(), t), pending.end());
    auto finish = std::move(t->finish);
    if (finish) finish();
}

bool keepsPresenterOnScreen(ModalPresentationStyle s) {
    return s == ModalPresentationStyle::OverFullScreen || s == ModalPresentationStyle::OverCurrentContext ||
           s == ModalPresentationStyle::Custom || s == ModalPresentationStyle::Popover;
}

struct AppearanceHooks {
    ViewController::AppearanceHook didAppear;
    ViewController::AppearanceHook didDisappear;
};

// Written once at start-up on the main thread, read there afterwards.
AppearanceHooks& appearanceHooks() {
    static AppearanceHooks hooks;
    return hooks;
}

}  // namespace

bool ViewController::installDidAppearHook(AppearanceHook hook) {
    return ui::installHookOnce(appearanceHooks().didAppear, std::move(hook));
}

bool ViewController::installDidDisappearHook(AppearanceHook hook) {
    return ui::installHookOnce(appearanceHooks().didDisappear, std::move(hook));
}

void ViewController::removeAppearanceHooksForTesting() { appearanceHooks() = {}; }

int ViewController::pendingTransitionCount() { return static_cast<int>(pendingTransitions().size()); }

void ViewController::finishPendingTransitions() {
    // A copy: running a transition takes it out of the list.
    while (!pendingTransitions().empty()) {
        const auto next = pendingTransitions().front();
        runTransition(next);
    }
}

void ViewController::finishPendingTransitions(const void* owner) {
    for (;;) {
        auto& pending = pendingTransitions();
        auto it = std::find_if(pending.begin(), pending.end(), [owner](auto& t) { return t->owner == owner; });
        if (it == pending.end()) return;
        const auto next = *it;
        runTransition(next);
    }
}

void ViewController::startTransition(double duration, std::function<void()> finish, const void* owner) {
    auto t = std::make_shared<PendingTransition>();
    t->finish = std::move(finish);
    t->owner = owner;
    pendingTransitions().push_back(t);
    std::weak_ptr<PendingTransition> weak = t;
    ui::runOnMainAfter(duration, [weak] {
        if (auto p = weak.lock()) runTransition(p);
    });
}

ViewController::ViewController() = default;

ViewController::~ViewController() {
    if (view_ && view_->owningViewController() == this) view_->setOwningViewController(nullptr);
    for (auto& c : children_) c->parent_ = nullptr;
    if (presented_) presented_->presenting_ = nullptr;
}

// ---- View -----------------------------------------------------------------------

std::shared_ptr<View> ViewController::view() {
    loadViewIfNeeded();
    return view_;
}

void ViewController::loadViewIfNeeded() {
    if (view_) return;
    ui::assertMainThread("ViewController::view");
    loadView();
    if (!view_) setView(std::make_shared<View>(Screen::mainScreen()->bounds()));
    viewDidLoad();
}

void ViewController::loadView() { setView(std::make_shared<View>(Screen::mainScreen()->bounds())); }

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ && view_->owningViewController() == this) view_->setOwningViewController(nullptr);
    view_ = std::move(view);
    if (view_) view_->setOwningViewController(this);
}

Window* ViewController::viewWindow() const { return view_ ? view_->window() : nullptr; }

// ---- Items ----------------------------------------------------------------------

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    navigationItem().setTitle(title_);
    if (tabBarItem_) tabBarItem_->setTitle(title_);
}

NavigationItem& ViewController::navigationItem() { return *sharedNavigationItem(); }

std::shared_ptr<NavigationItem> ViewController::sharedNavigationItem() {
    if (!navigationItem_) {
        navigationItem_ = std::make_shared<NavigationItem>();
        navigationItem_->setTitle(title_);
    }
    return navigationItem_;
}

TabBarItem& ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<TabBarItem>();
        tabBarItem_->setTitle(title_);
    }
    return *tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    tabBarItem_ = std::move(item);
    if (auto* tbc = tabBarController()) tbc->tabItemsChanged();
}

// ---- Containment ----------------------------------------------------------------

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) return;
    if (child->parent_ == this) return;
    if (child->parent_) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = parent_;
    if (!parent) return;
    auto keep = sharedController();
    auto& c = parent->children_;
    c.erase(std::remove_if(c.begin(), c.end(), [&](auto& x) { return x.get() == this; }), c.end());
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const {
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* tbc = dynamic_cast<TabBarController*>(p)) return tbc;
    return nullptr;
}

// ---- Appearance -----------------------------------------------------------------

std::vector<ViewController*> ViewController::childrenForAppearanceForwarding() const {
    std::vector<ViewController*> out;
    for (auto& c : children_)
        if (c->view_ && view_ && c->view_->isDescendantOfView(view_.get())) out.push_back(c.get());
    return out;
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    auto keep = sharedController();
    if (isAppearing) {
        if (appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing) return;
        loadViewIfNeeded();
        prepareChildrenForAppearance();
        lastAnimated_ = animated;
        appearance_ = AppearanceState::Appearing;
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::Disappeared || appearance_ == AppearanceState::Disappearing) return;
        lastAnimated_ = animated;
        appearance_ = AppearanceState::Disappearing;
        viewWillDisappear(animated);
    }
    for (auto* child : childrenForAppearanceForwarding()) child->beginAppearanceTransition(isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keep = sharedController();
    const bool animated = lastAnimated_;
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(animated);
        if (const auto& hook = appearanceHooks().didAppear) hook(*this, animated);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(animated);
        if (const auto& hook = appearanceHooks().didDisappear) hook(*this, animated);
    } else {
        return;
    }
    for (auto& child : std::vector<std::shared_ptr<ViewController>>(children_))
        if (child->appearance_ == AppearanceState::Appearing || child->appearance_ == AppearanceState::Disappearing)
            child->endAppearanceTransition();
    appearanceTransitionDidFinish(appearance_ == AppearanceState::Appeared, animated);
}

// ---- Presentation ---------------------------------------------------------------

ViewController* ViewController::presentingViewController() const {
    for (const ViewController* v = this; v; v = v->parent_)
        if (v->presenting_) return v->presenting_;
    return nullptr;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& vc, bool animated,
                                           std::function<void()> completion) {
    ui::assertMainThread("ViewController::presentViewController");
    if (!vc || vc.get() == this) return;
    finishPendingTransitions();
    ViewController* presenter = this;
    while (presenter->parent_ && !presenter->definesContext_) presenter = presenter->parent_;
    // Present from the top of what is already presented, as the platform requires callers to do.
    if (presenter->presented_ || vc->presenting_) {
        std::fprintf(stderr, "Warning: attempt to present %s on %s which is already presenting\n",
                     vc->className().c_str(), presenter->className().c_str());
        return;
    }
    Window* window = presenter->viewWindow();
    if (!window) {
        std::fprintf(stderr, "Warning: attempt to present %s on %s whose view is not in the window hierarchy\n",
                     vc->className().c_str(), presenter->className().c_str());
        return;
    }
    auto keepPresenter = presenter->sharedController();
    presenter->presented_ = vc;
    vc->presenting_ = presenter;
    auto view = vc->view();
    view->setFrame(window->bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    const bool over = keepsPresenterOnScreen(vc->modalStyle_);
    vc->beingPresented_ = true;
    if (!over) presenter->beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);
    window->addSubview(view);
    window->layoutIfNeeded();
    // The presented screen decides the status bar from now on.
    vc->setNeedsStatusBarAppearanceUpdate();
    startTransition(
        animated ? kPresentationTransitionDuration : 0, [vc, keepPresenter, over, completion = std::move(completion)] {
            vc->endAppearanceTransition();
            if (!over && keepPresenter->appearance_ == AppearanceState::Disappearing) {
                keepPresenter->endAppearanceTransition();
                if (keepPresenter->view_ && keepPresenter->view_->superviewPtr() && keepPresenter->viewWindow()) {
                    keepPresenter->view_->removeFromSuperview();
                    vc->removedPresenterView_ = true;
                }
            }
            vc->beingPresented_ = false;
            if (completion) completion();
        });
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    ui::assertMainThread("ViewController::dismissViewControllerAnimated");
    // The chain as it stands once the transitions under way have ended.
    finishPendingTransitions();
    ViewController* v = this;
    while (v && !v->presented_ && !v->presenting_) v = v->parent_;
    if (!v) return;
    ViewController* target = v->presented_ ? v : v->presenting_;
    target->dismissChainAbove(animated, std::move(completion));
}

void ViewController::dismissChainAbove(bool animated, std::function<void()> completion) {
    finishPendingTransitions();
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto p = presented_; p; p = p->presented_) chain.push_back(p);
    if (chain.empty()) return;
    auto self = sharedController();
    for (auto& c : chain) c->beingDismissed_ = true;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->beginAppearanceTransition(false, animated);
    const bool reappear = appearance_ == AppearanceState::Disappeared || appearance_ == AppearanceState::Disappearing;
    if (reappear) {
        Window* window = nullptr;
        for (auto it = chain.rbegin(); it != chain.rend() && !window; ++it) window = (*it)->viewWindow();
        if (chain.front()->removedPresenterView_ && window && view_) {
            // Back under the lowest presented view still on screen.
            const View* above = nullptr;
            for (auto& c : chain)
                if (c->view_ && c->view_->window() == window) {
                    above = c->view_.get();
                    break;
                }
            window->insertSubviewBelow(view_, above);
            view_->setFrame(window->bounds());
        }
        beginAppearanceTransition(true, animated);
    }
    startTransition(animated ? kPresentationTransitionDuration : 0,
                    [self, chain, reappear, completion = std::move(completion)] {
                        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                            if ((*it)->view_) (*it)->view_->removeFromSuperview();
                            (*it)->endAppearanceTransition();
                        }
                        if (reappear) self->endAppearanceTransition();
                        // Back to the status bar of the screen that presented them.
                        self->setNeedsStatusBarAppearanceUpdate();
                        for (auto& c : chain) {
                            c->presenting_ = nullptr;
                            c->presented_ = nullptr;
                            c->beingDismissed_ = false;
                            c->removedPresenterView_ = false;
                        }
                        self->presented_ = nullptr;
                        if (completion) completion();
                    });
}

// ---- Misc -----------------------------------------------------------------------

namespace {
ViewController::StatusBarStyleResolver& statusBarStyleResolver() {
    static ViewController::StatusBarStyleResolver resolver;
    return resolver;
}
}  // namespace

void ViewController::setStatusBarStyleResolver(StatusBarStyleResolver resolver) {
    statusBarStyleResolver() = std::move(resolver);
}

StatusBarStyle ViewController::statusBarStyleToShow() const {
    if (const auto& resolver = statusBarStyleResolver()) {
        if (auto navigation = dynamic_cast<const NavigationController*>(this)) {
            if (auto top = navigation->topViewController())
                if (auto style = resolver(*top)) return *style;
        }
        if (auto style = resolver(*this)) return *style;
    }
    return preferredStatusBarStyle();
}

void ViewController::setNeedsStatusBarAppearanceUpdate() {
    Application::shared().setStatusBarStyle(statusBarStyleToShow());
    Application::shared().setStatusBarHidden(prefersStatusBarHidden());
}

void ViewController::forEachController(const std::function<void(ViewController&)>& fn) {
    auto keep = sharedController();
    fn(*this);
    for (auto& c : std::vector<std::shared_ptr<ViewController>>(children_)) c->forEachController(fn);
    if (presented_) presented_->forEachController(fn);
}

Responder* ViewController::nextResponder() const {
    if (view_ && view_->superviewPtr()) return view_->superviewPtr();
    if (parent_) return parent_;
    return presenting_;
}

std::string ViewController::description() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "<%s: %p>", className().c_str(), static_cast<const void*>(this));
    return buf;
}

}  // namespace plat

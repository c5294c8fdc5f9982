#include "plat/TabBarController.h"

#include "plat/NavigationController.h"
#include "plat/Screen.h"
#include "plat/TabBarItem.h"
#include "plat/View.h"

#include <algorithm>

namespace plat {

TabBarController::TabBarController() { bar_ = std::make_shared<TabBar>(); }

TabBar& TabBarController::tabBar() { return *bar_; }

void TabBarController::loadView() {
    auto v = std::make_shared<View>(Screen::mainScreen()->bounds());
    v->setBackgroundColor(Color::white());
    setView(v);
    std::weak_ptr<Object> weak = weak_from_this();
    bar_->setSelectHandler([weak](size_t i) {
        if (auto self = std::static_pointer_cast<TabBarController>(weak.lock())) self->userSelectedTab(i);
    });
    v->addSubview(bar_);
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool) {
    auto old = selectedViewController();
    const bool visible = appearanceState() == AppearanceState::Appeared;
    for (auto& t : tabs_)
        if (std::find(vcs.begin(), vcs.end(), t) == vcs.end()) {
            if (t == old && visible) t->beginAppearanceTransition(false, false);
            if (t->isViewLoaded()) t->viewIfLoaded()->removeFromSuperview();
            if (t == old && visible) t->endAppearanceTransition();
            t->willMoveToParentViewController(nullptr);
            t->removeFromParentViewController();
        }
    tabs_ = std::move(vcs);
    for (auto& t : tabs_)
        if (t->parentViewController() != this) {
            addChildViewController(t);
            t->didMoveToParentViewController(this);
        }
    if (selected_ >= tabs_.size()) selected_ = 0;
    tabItemsChanged();
    if (auto now = selectedViewController(); now != old && now && isViewLoaded()) {
        const bool show =
            appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
        if (show) now->beginAppearanceTransition(true, false);
        prepareChildrenForAppearance();
        if (show && appearanceState() == AppearanceState::Appeared) now->endAppearanceTransition();
    }
}

void TabBarController::tabItemsChanged() {
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& t : tabs_) {
        t->tabBarItem();  // made on demand, like the platform
        items.push_back(t->tabBarItemIfCreated());
    }
    bar_->setItems(items);
    bar_->setSelectedItem(selected_ < items.size() ? items[selected_] : nullptr);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& vc) {
    auto it = std::find(tabs_.begin(), tabs_.end(), vc);
    if (it != tabs_.end()) setSelectedIndex(static_cast<size_t>(it - tabs_.begin()));
}

void TabBarController::setSelectedIndex(size_t index) {
    if (index >= tabs_.size() || index == selected_) return;
    select(index);
}

void TabBarController::select(size_t index) {
    auto from = selectedViewController();
    auto to = tabs_[index];
    const bool visible = appearanceState() == AppearanceState::Appeared;
    if (visible && from) from->beginAppearanceTransition(false, false);
    selected_ = index;
    if (visible) to->beginAppearanceTransition(true, false);
    if (from && from->isViewLoaded()) from->viewIfLoaded()->removeFromSuperview();
    if (isViewLoaded()) prepareChildrenForAppearance();
    bar_->setSelectedItem(to->tabBarItemIfCreated());
    if (visible) {
        if (from) from->endAppearanceTransition();
        to->endAppearanceTransition();
    }
}

void TabBarController::userSelectedTab(size_t index) {
    if (index >= tabs_.size()) return;
    auto vc = tabs_[index];
    if (auto d = delegate(); d && !d->tabBarControllerShouldSelectViewController(*this, *vc)) return;
    if (index == selected_) {
        if (auto* nav = dynamic_cast<NavigationController*>(vc.get())) nav->popToRootViewControllerAnimated(true);
    } else {
        select(index);
    }
    if (auto d = delegate()) d->tabBarControllerDidSelectViewController(*this, *vc);
}

bool TabBarController::tabBarShown() const {
    auto sel = selectedViewController();
    if (auto* nav = dynamic_cast<NavigationController*>(sel.get())) {
        const auto& stack = nav->viewControllers();
        for (size_t i = 1; i < stack.size(); ++i)
            if (stack[i]->hidesBottomBarWhenPushed()) return false;
    }
    return true;
}

Rect TabBarController::contentFrame() const {
    const View* v = viewIfLoaded();
    const Rect b = v ? v->bounds() : Screen::mainScreen()->bounds();
    if (!tabBarShown() || bar_->isTranslucent()) return b;
    return {b.origin.x, b.origin.y, b.size.width, b.size.height - TabBar::kHeight};
}

void TabBarController::prepareChildrenForAppearance() {
    auto sel = selectedViewController();
    if (!sel) return;
    View* v = view().get();
    auto child = sel->view();
    child->setFrame(contentFrame());
    child->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    if (child->superviewPtr() != v) v->insertSubviewBelow(child, bar_.get());
    child->layoutIfNeeded();
}

void TabBarController::viewDidLayoutSubviews() {
    View* v = viewIfLoaded();
    if (!v) return;
    const Rect b = v->bounds();
    bar_->setFrame(Rect(0, b.maxY() - TabBar::kHeight, b.size.width, TabBar::kHeight));
    bar_->setHidden(!tabBarShown());
    v->bringSubviewToFront(bar_.get());
    if (auto sel = selectedViewController(); sel && sel->isViewLoaded() && sel->viewIfLoaded()->superviewPtr() == v)
        sel->viewIfLoaded()->setFrame(contentFrame());
}

std::vector<ViewController*> TabBarController::childrenForAppearanceForwarding() const {
    auto sel = selectedViewController();
    return sel ? std::vector<ViewController*>{sel.get()} : std::vector<ViewController*>{};
}

bool TabBarController::shouldAutorotate() const {
    auto sel = selectedViewController();
    return sel ? sel->shouldAutorotate() : ViewController::shouldAutorotate();
}

unsigned TabBarController::supportedInterfaceOrientations() const {
    auto sel = selectedViewController();
    return sel ? sel->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

}  // namespace plat

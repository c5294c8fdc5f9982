#include "ui-kit/Toast/Toastbay_MUIExt.h"

#include "plat/Application.h"
#include "plat/DispatchQueue.h"
#include "plat/Screen.h"
#include "plat/Window.h"

namespace {

std::shared_ptr<plat::Window> keyWindow() { return plat::Application::shared().keyWindowOrFirstWindow(); }

// The toast queue of the process: absent while no toast is pending. Guarded by toastLock().
std::mutex& toastLock() {
    static std::mutex lock;
    return lock;
}
std::unique_ptr<std::vector<std::shared_ptr<plat::ProgressHUD>>>& toastQueue() {
    static std::unique_ptr<std::vector<std::shared_ptr<plat::ProgressHUD>>> queue;
    return queue;
}

/// Replaces the HUDs of `view` with a new one of `mode` (not yet shown).
std::shared_ptr<plat::ProgressHUD> freshHUD(plat::View& view, plat::ProgressHUDMode mode) {
    for (const auto& old : plat::ProgressHUD::allHUDsForView(view)) {
        old->setRemoveFromSuperViewOnHide(true);
        old->hide(false);
    }
    auto hud = plat::ProgressHUD::initWithView(view);
    hud->setMode(mode);
    hud->setAnimationType(plat::ProgressHUDAnimation::Fade);
    hud->setRemoveFromSuperViewOnHide(true);
    view.addSubview(hud);
    return hud;
}

}  // namespace

std::shared_ptr<Toastbay_MUIExt> Toastbay_MUIExt::instance() {
    static const std::shared_ptr<Toastbay_MUIExt> shared = init();
    return shared;
}

std::shared_ptr<Toastbay_MUIExt> Toastbay_MUIExt::init() { return std::make_shared<Toastbay_MUIExt>(); }

Toastbay_MUIExt::Toastbay_MUIExt() {
    loadingView_ = std::make_shared<plat::ProgressHUD>();
    loadingView_->setAnimationType(plat::ProgressHUDAnimation::Fade);
    loadingView_->setMode(plat::ProgressHUDMode::Indeterminate);
    if (auto window = keyWindow()) {
        loadingView_->setFrame(window->bounds());
        window->addSubview(loadingView_);
    } else {
        loadingView_->setFrame(plat::Screen::mainScreen()->bounds());
    }
}

Toastbay_MUIExt::~Toastbay_MUIExt() {
    if (toastView_) toastView_->removeFromSuperview();
}

void Toastbay_MUIExt::showWithLabelWhihDetialsLabel(bool animated, const std::optional<std::string>& label,
                                                    const std::optional<std::string>& details) {
    if (label) loadingView_->setLabelText(*label);
    if (details) loadingView_->setDetailsLabelText(*details);
    loadingView_->setMode(plat::ProgressHUDMode::Indeterminate);
    // A per-view show over the window may have taken it away: it goes back to the key window.
    if (!loadingView_->superview()) {
        if (auto window = keyWindow()) {
            loadingView_->setFrame(window->bounds());
            window->addSubview(loadingView_);
        }
    }
    loadingView_->setRemoveFromSuperViewOnHide(false);
    if (auto parent = loadingView_->superview()) parent->bringSubviewToFront(loadingView_.get());
    loadingView_->show(animated);
    bShow_ = true;
}

void Toastbay_MUIExt::show(bool animated) { showWithLabelWhihDetialsLabel(animated, "", ""); }

void Toastbay_MUIExt::hide(bool animated) {
    if (!bShow_) return;
    loadingView_->hide(animated);
    bShow_ = false;
}

void Toastbay_MUIExt::hideAfterDelay(bool animated, double delay) {
    if (!bShow_) return;
    loadingView_->hide(animated, delay);
}

void Toastbay_MUIExt::setLabel(const std::optional<std::string>& text) {
    if (text) loadingView_->setLabelText(*text);
}

void Toastbay_MUIExt::setDetailsLabel(const std::optional<std::string>& text) {
    if (text) loadingView_->setDetailsLabelText(*text);
}

std::shared_ptr<plat::ProgressHUD> Toastbay_MUIExt::makeToast(const std::string& text) const {
    auto hud = std::make_shared<plat::ProgressHUD>();
    if (auto window = keyWindow()) {
        hud->setFrame(window->bounds());
    } else {
        hud->setFrame(plat::Screen::mainScreen()->bounds());
    }
    hud->setMode(plat::ProgressHUDMode::Text);
    hud->setMargin(kToastMargin);
    const plat::Size mode = plat::Screen::mainScreen()->currentModeSize();
    hud->setYOffset(mode.width == 640 && mode.height == 1136 ? kToastOffsetTallPhone : kToastOffset);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setAnimationType(plat::ProgressHUDAnimation::Fade);
    hud->setUserInteractionEnabled(false);
    hud->setLabelText(text);
    return hud;
}

void Toastbay_MUIExt::showWithText(bool, const std::string& text) {
    if (text.empty()) return;
    std::weak_ptr<Object> weak = weak_from_this();
    plat::DispatchQueue::main()->async([weak, text] {
        auto self = std::static_pointer_cast<Toastbay_MUIExt>(weak.lock());
        if (!self) return;
        std::unique_lock lock(toastLock());
        auto hud = self->makeToast(text);
        auto& queue = toastQueue();
        if (queue) {
            queue->push_back(hud);
            return;
        }
        queue = std::make_unique<std::vector<std::shared_ptr<plat::ProgressHUD>>>();
        queue->reserve(1);
        queue->push_back(hud);
        lock.unlock();
        self->nextToastInView(keyWindow());
    });
}

void Toastbay_MUIExt::nextToastInView(const std::shared_ptr<plat::View>& view) {
    {
        std::lock_guard lock(toastLock());
        auto& queue = toastQueue();
        if (!queue || queue->empty()) return;
        auto head = queue->front();
        if (view) {
            head->setFrame(view->bounds());
            view->addSubview(head);
            head->show(true);
        }
    }
    std::weak_ptr<Object> weak = weak_from_this();
    plat::DispatchQueue::main()->asyncAfter(kToastDuration, [weak] {
        if (auto self = std::static_pointer_cast<Toastbay_MUIExt>(weak.lock())) self->ToastOut();
    });
}

void Toastbay_MUIExt::ToastOut() {
    std::shared_ptr<plat::ProgressHUD> head;
    bool more = false;
    {
        std::lock_guard lock(toastLock());
        auto& queue = toastQueue();
        if (!queue || queue->empty()) return;
        head = queue->front();
        queue->erase(queue->begin());
        more = !queue->empty();
        if (!more) queue.reset();
    }
    head->hide(true);
    if (!more) return;
    std::weak_ptr<Object> weak = weak_from_this();
    std::weak_ptr<plat::View> target = keyWindow();
    plat::DispatchQueue::main()->asyncAfter(kToastGap, [weak, target] {
        if (auto self = std::static_pointer_cast<Toastbay_MUIExt>(weak.lock())) self->nextToastInView(target.lock());
    });
}

size_t Toastbay_MUIExt::pendingToastCount() const {
    std::lock_guard lock(toastLock());
    const auto& queue = toastQueue();
    return queue ? queue->size() : 0;
}

void Toastbay_MUIExt::showWithLableWithDetailLableInView(bool animated, const std::optional<std::string>& label,
                                                         const std::optional<std::string>& details,
                                                         const std::shared_ptr<plat::View>& view) {
    if (!view) return;
    auto hud = freshHUD(*view, plat::ProgressHUDMode::Indeterminate);
    hud->setLabelText(label.value_or(""));
    hud->setDetailsLabelText(details.value_or(""));
    hud->show(animated);
}

void Toastbay_MUIExt::hideInView(bool animated, const std::shared_ptr<plat::View>& view) {
    if (!view) return;
    plat::ProgressHUD::hideAllHUDsForView(*view, animated);
}

void Toastbay_MUIExt::showWithTextInView(bool animated, const std::string& text,
                                         const std::shared_ptr<plat::View>& view) {
    showWithTextInViewDelayTime(animated, text, view, kViewTextDelay);
}

void Toastbay_MUIExt::showWithDetailTextInView(bool animated, const std::string& text,
                                               const std::shared_ptr<plat::View>& view) {
    showWithTextInViewDelayTime(animated, text, view, kViewDetailTextDelay);
}

void Toastbay_MUIExt::showWithTextInViewDelayTime(bool animated, const std::string& text,
                                                  const std::shared_ptr<plat::View>& view, double delay) {
    if (!view) return;
    auto hud = freshHUD(*view, plat::ProgressHUDMode::Text);
    hud->setDetailsLabelText(text);
    hud->show(animated);
    if (delay > 0) hud->hide(true, delay);
}

void Toastbay_MUIExt::showWithDetailTextInViewDelayTime(bool animated, const std::string& text,
                                                        const std::shared_ptr<plat::View>& view, double delay) {
    showWithTextInViewDelayTime(animated, text, view, delay);
}

#include "plat/Window.h"

#include "plat/Application.h"
#include "plat/Control.h"
#include "plat/GestureRecognizer.h"
#include "plat/Screen.h"
#include "plat/UIRuntime.h"
#include "plat/ViewController.h"

#include <algorithm>

namespace plat {

Window::Window() : Window(Screen::mainScreen()->bounds()) {}

Window::Window(const Rect& frame) : View(frame) { layer().setHidden(true); }

Window::~Window() { Application::shared().windowGone(this); }

void Window::setRootViewController(std::shared_ptr<ViewController> vc) {
    ui::assertMainThread("Window::setRootViewController");
    if (vc == root_) return;
    const bool visible = !isHidden();
    auto old = root_;
    if (old) {
        if (visible) old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded() && old->viewIfLoaded()->superviewPtr() == this)
            old->viewIfLoaded()->removeFromSuperview();
        if (visible) old->endAppearanceTransition();
    }
    root_ = std::move(vc);
    if (!root_) return;
    auto view = root_->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    if (visible) root_->beginAppearanceTransition(true, false);
    addSubview(view);
    layoutIfNeeded();
    if (visible) {
        auto weak = std::weak_ptr<ViewController>(root_);
        ui::runOnMain([weak] {
            if (auto r = weak.lock()) r->endAppearanceTransition();
        });
    }
}

void Window::setHidden(bool hidden) {
    if (hidden == isHidden()) return;
    if (root_ && !hidden) root_->beginAppearanceTransition(true, false);
    if (root_ && hidden) root_->beginAppearanceTransition(false, false);
    View::setHidden(hidden);
    Application::shared().windowVisibilityChanged(this, !hidden);
    if (root_) {
        layoutIfNeeded();
        auto weak = std::weak_ptr<ViewController>(root_);
        ui::runOnMain([weak] {
            if (auto r = weak.lock()) r->endAppearanceTransition();
        });
    }
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    makeKeyWindow();
}

void Window::makeKeyWindow() { Application::shared().setKeyWindow(this); }

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

Responder* Window::firstResponder() const { return firstResponderRef_.expired() ? nullptr : firstResponder_; }

void Window::setFirstResponder(Responder* responder) {
    firstResponder_ = responder;
    firstResponderRef_ = responder ? responder->weak_from_this() : std::weak_ptr<Object>();
}

Responder* Window::nextResponder() const { return &Application::shared(); }

void Window::scheduleLayoutPass() {
    if (layoutScheduled_) return;
    layoutScheduled_ = true;
    auto weak = std::weak_ptr<Object>(weak_from_this());
    if (weak.expired()) {
        layoutScheduled_ = false;
        return;
    }
    ui::runOnMain([weak] {
        auto self = std::static_pointer_cast<Window>(weak.lock());
        if (!self) return;
        self->layoutScheduled_ = false;
        self->layoutIfNeeded();
    });
}

// ---- Touches --------------------------------------------------------------------

void Window::beginSession(const TouchSet& touches, const Event& event) {
    session_ = Session();
    session_.active = true;
    auto& first = touches.front();
    session_.view = hitTest(first->locationInWindow(), &event);
    if (!session_.view) return;
    // The nearest enabled control on the way up keeps single taps from its ancestors' recognisers.
    const View* control = nullptr;
    for (View* v = session_.view.get(); v; v = v->superviewPtr()) {
        if (auto* c = dynamic_cast<Control*>(v); c && c->isEnabled()) {
            control = c;
            break;
        }
    }
    for (View* v = session_.view.get(); v; v = v->superviewPtr()) {
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled()) continue;
            if (control && v != control && !v->isDescendantOfView(control) &&
                (dynamic_cast<TapGestureRecognizer*>(r.get()) || dynamic_cast<SwipeGestureRecognizer*>(r.get())))
                continue;
            if (auto d = r->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*r, *first)) continue;
            // A recogniser left in an end state by an earlier gesture starts afresh.
            if (r->state() != GestureRecognizer::State::Possible && !r->isTracking() && !r->isWaitingForFailure())
                r->reset();
            session_.recognizers.push_back(r);
        }
    }
}

void Window::checkRecognitions(const Event& event) {
    for (auto& r : session_.recognizers) {
        const auto s = r->state();
        const bool recognized = s == GestureRecognizer::State::Began || s == GestureRecognizer::State::Changed ||
                                s == GestureRecognizer::State::Ended;
        if (!recognized) continue;
        if (std::find(session_.recognized.begin(), session_.recognized.end(), r.get()) != session_.recognized.end())
            continue;
        session_.recognized.push_back(r.get());
        // Others that may not recognise alongside this one fail.
        for (auto& o : session_.recognizers) {
            if (o == r || o->state() != GestureRecognizer::State::Possible) continue;
            bool together = false;
            if (auto d = r->delegate()) together = d->gestureRecognizerShouldRecognizeSimultaneously(*r, *o);
            if (auto d = o->delegate())
                together = together || d->gestureRecognizerShouldRecognizeSimultaneously(*o, *r);
            if (!together) o->setState(GestureRecognizer::State::Failed);
        }
        if (r->cancelsTouchesInView() && !session_.viewCancelled && session_.view) {
            session_.viewCancelled = true;
            session_.view->touchesCancelled(session_.touches, event);
        }
    }
}

void Window::endSession() {
    auto recognizers = std::move(session_.recognizers);
    session_ = Session();
    for (auto& r : recognizers) r->reset();
}

void Window::sendTouches(const TouchSet& touches, const Event& event) {
    ui::assertMainThread("Window::sendTouches");
    if (touches.empty()) return;
    auto keep = sharedWindow();
    const auto phase = touches.front()->phase();
    if (phase == Touch::Phase::Began) {
        if (!session_.active) beginSession(touches, event);
        for (auto& t : touches) {
            t->setView(session_.view);
            t->setWindow(keep);
            session_.touches.push_back(t);
        }
    }
    if (!session_.active) return;
    auto view = session_.view;
    auto recognizers = session_.recognizers;
    // Recognitions that happened between events (a long press on the clock) take effect first.
    checkRecognitions(event);
    bool delayBegan = false;
    for (auto& r : recognizers) {
        switch (phase) {
            case Touch::Phase::Began:
                r->touchesBegan(touches, event);
                delayBegan = delayBegan || r->delaysTouchesBegan();
                break;
            case Touch::Phase::Moved:
            case Touch::Phase::Stationary: r->touchesMoved(touches, event); break;
            case Touch::Phase::Ended: r->touchesEnded(touches, event); break;
            case Touch::Phase::Cancelled: r->touchesCancelled(touches, event); break;
        }
    }
    checkRecognitions(event);
    if (view && !session_.viewCancelled && !(phase == Touch::Phase::Began && delayBegan)) {
        switch (phase) {
            case Touch::Phase::Began: view->touchesBegan(touches, event); break;
            case Touch::Phase::Moved:
            case Touch::Phase::Stationary: view->touchesMoved(touches, event); break;
            case Touch::Phase::Ended: view->touchesEnded(touches, event); break;
            case Touch::Phase::Cancelled: view->touchesCancelled(touches, event); break;
        }
    }
    if (phase == Touch::Phase::Ended || phase == Touch::Phase::Cancelled) {
        auto& all = session_.touches;
        for (auto& t : touches) all.erase(std::remove(all.begin(), all.end(), t), all.end());
        if (all.empty()) endSession();
    }
}

}  // namespace plat

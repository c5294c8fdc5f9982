#include "plat/Control.h"

#include "plat/GestureRecognizer.h"

#include <algorithm>

namespace plat {

Control::Control() = default;

Control::Control(const Rect& frame) : View(frame) {}

void Control::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    stateDidChange();
}

void Control::setSelected(bool s) {
    if (s == selected_) return;
    selected_ = s;
    stateDidChange();
}

void Control::setHighlighted(bool h) {
    if (h == highlighted_) return;
    highlighted_ = h;
    stateDidChange();
}

unsigned Control::state() const {
    unsigned s = ControlState::Normal;
    if (highlighted_) s |= ControlState::Highlighted;
    if (!enabled_) s |= ControlState::Disabled;
    if (selected_) s |= ControlState::Selected;
    return s;
}

int Control::addTarget(const std::shared_ptr<Object>& target, Action action, unsigned events) {
    const int token = nextToken_++;
    actions_.push_back({token, target, target.get(), std::move(action), events});
    return token;
}

int Control::addAction(Action action, unsigned events) {
    const int token = nextToken_++;
    actions_.push_back({token, {}, nullptr, std::move(action), events});
    return token;
}

void Control::removeTarget(const Object* target, unsigned events) {
    for (auto& e : actions_)
        if (!target || e.targetPtr == target) e.events &= ~events;
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [](auto& e) { return e.events == 0; }),
                   actions_.end());
}

void Control::removeAction(int token) {
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [&](auto& e) { return e.token == token; }),
                   actions_.end());
}

unsigned Control::allControlEvents() const {
    unsigned all = 0;
    for (auto& e : actions_) all |= e.events;
    return all;
}

bool Control::hasActionsForControlEvents(unsigned events) const {
    for (auto& e : actions_)
        if ((e.events & events) && (!e.targetPtr || !e.target.expired())) return true;
    return false;
}

void Control::sendActionsForControlEvents(unsigned events) {
    auto keep = shared_from_this();
    const auto snapshot = actions_;
    for (const auto& e : snapshot) {
        if (!(e.events & events)) continue;
        if (e.targetPtr) {
            auto t = e.target.lock();
            if (!t) continue;
            e.action(*this);
        } else {
            e.action(*this);
        }
    }
}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
    if (!enabled_ || touches.empty()) return;
    Touch& t = *touches.front();
    tracking_ = beginTrackingWithTouch(t, event);
    touchInside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(t.tapCount() > 1 ? (ControlEvents::TouchDown | ControlEvents::TouchDownRepeat)
                                                 : ControlEvents::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!enabled_ || touches.empty()) return;
    Touch& t = *touches.front();
    // The platform keeps a touch "inside" up to about 70 points beyond the bounds.
    const Rect slop = bounds().insetBy(-70, -70);
    const bool inside = slop.contains(t.locationInView(this));
    if (inside != touchInside_)
        sendActionsForControlEvents(inside ? ControlEvents::TouchDragEnter : ControlEvents::TouchDragExit);
    touchInside_ = inside;
    setHighlighted(inside);
    if (tracking_) tracking_ = continueTrackingWithTouch(t, event);
    sendActionsForControlEvents(inside ? ControlEvents::TouchDragInside : ControlEvents::TouchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!enabled_) return;
    Touch* t = touches.empty() ? nullptr : touches.front().get();
    const Rect slop = bounds().insetBy(-70, -70);
    const bool inside = t ? slop.contains(t->locationInView(this)) : touchInside_;
    if (tracking_) endTrackingWithTouch(t, event);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(inside ? ControlEvents::TouchUpInside : ControlEvents::TouchUpOutside);
}

void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (tracking_) cancelTrackingWithEvent(&event);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvents::TouchCancel);
}

bool Control::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }

}  // namespace plat

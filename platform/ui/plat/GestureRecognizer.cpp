#include "plat/GestureRecognizer.h"

#include "plat/UIRuntime.h"
#include "plat/View.h"
#include "plat/Window.h"

#include <algorithm>
#include <cmath>

namespace plat {

GestureRecognizer::GestureRecognizer(Action action) {
    if (action) addAction(std::move(action));
}

GestureRecognizer::~GestureRecognizer() {
    for (auto& w : mustFail_)
        if (auto other = w.lock()) {
            auto& v = other->waitingOnMe_;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
        }
}

void GestureRecognizer::addTarget(const std::shared_ptr<Object>& target, Action action) {
    targets_.push_back({target, true, std::move(action)});
}

void GestureRecognizer::addAction(Action action) { targets_.push_back({{}, false, std::move(action)}); }

void GestureRecognizer::removeAllActions() { targets_.clear(); }

void GestureRecognizer::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (!e) {
        if (state_ == State::Began || state_ == State::Changed) setState(State::Cancelled);
        reset();
    }
}

void GestureRecognizer::setView(View* view) { view_ = view; }

void GestureRecognizer::noteLocation() {
    if (touches_.empty()) return;
    Point sum;
    for (auto& t : touches_) sum = sum + t->locationInWindow();
    lastLocation_ = sum * (1.0 / static_cast<double>(touches_.size()));
}

Point GestureRecognizer::locationInView(const View* view) const {
    return view ? view->convertPointFromView(lastLocation_, nullptr) : lastLocation_;
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (!other || other.get() == this) return;
    mustFail_.push_back(other);
    other->waitingOnMe_.push_back(this);
}

bool GestureRecognizer::canBegin() {
    if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) return false;
    if (view_ && !view_->gestureRecognizerShouldBegin(*this)) return false;
    return true;
}

void GestureRecognizer::setState(State s) {
    if ((s == State::Began || (s == State::Ended && state_ == State::Possible)) && !canBegin()) {
        s = State::Failed;
    }
    if (s == State::Ended && state_ == State::Possible) {
        for (auto& w : mustFail_) {
            auto other = w.lock();
            if (other && other->state_ == State::Possible && other->isTracking()) {
                deferred_ = true;  // recognised, waiting for `other` to fail
                return;
            }
            if (other &&
                (other->state_ == State::Ended || other->state_ == State::Began || other->state_ == State::Changed)) {
                s = State::Failed;
                break;
            }
        }
    }
    applyState(s);
}

void GestureRecognizer::applyState(State s) {
    state_ = s;
    for (auto& [t, cb] : std::map<int, std::function<void(State)>>(observers_)) cb(s);
    if (s == State::Began || s == State::Changed || s == State::Ended || s == State::Cancelled) runActions();
    if (s == State::Failed || s == State::Ended || s == State::Began) {
        for (auto* waiter : std::vector<GestureRecognizer*>(waitingOnMe_)) waiter->requirementResolved(*this, s);
    }
}

void GestureRecognizer::requirementResolved(GestureRecognizer& other, State otherState) {
    if (!deferred_) return;
    deferred_ = false;
    applyState(otherState == State::Failed ? State::Ended : State::Failed);
    // Resolved after its touches ended: ready for the next gesture.
    if (touches_.empty()) reset();
}

void GestureRecognizer::runActions() {
    auto keep = shared_from_this();
    for (auto& t : std::vector<Target>(targets_)) {
        if (t.hasTarget && t.target.expired()) continue;
        if (t.action) t.action(*this);
    }
}

void GestureRecognizer::reset() {
    touches_.clear();
    if (deferred_) return;  // still waiting on another recogniser
    if (state_ != State::Possible) {
        state_ = State::Possible;
        for (auto& [t, cb] : std::map<int, std::function<void(State)>>(observers_)) cb(State::Possible);
    }
}

int GestureRecognizer::addObserver(std::function<void(State)> callback) {
    const int token = nextToken_++;
    observers_.emplace(token, std::move(callback));
    return token;
}

void GestureRecognizer::removeObserver(int token) { observers_.erase(token); }

void GestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    for (auto& t : touches)
        if (std::find(touches_.begin(), touches_.end(), t) == touches_.end()) touches_.push_back(t);
    noteLocation();
}

void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) { noteLocation(); }

void GestureRecognizer::removeTouches(const TouchSet& touches) {
    noteLocation();
    for (auto& t : touches) touches_.erase(std::remove(touches_.begin(), touches_.end(), t), touches_.end());
}

void GestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) { removeTouches(touches); }

void GestureRecognizer::touchesCancelled(const TouchSet& touches, const Event&) {
    removeTouches(touches);
    if (state_ == State::Began || state_ == State::Changed)
        setState(State::Cancelled);
    else if (state_ == State::Possible)
        setState(State::Failed);
}

// ---- Tap ------------------------------------------------------------------------

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (touches_.size() == 1) start_ = touches_.front()->locationInWindow();
    ++generation_;
    if (static_cast<int>(touches_.size()) > touchesRequired_) setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    noteLocation();
    if (state() != State::Possible || touches_.empty()) return;
    const Point p = touches_.front()->locationInWindow();
    if (std::hypot(p.x - start_.x, p.y - start_.y) > 10) setState(State::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    const int tapCount = touches.empty() ? 0 : touches.front()->tapCount();
    const size_t before = touches_.size();
    GestureRecognizer::touchesEnded(touches, event);
    if (state() != State::Possible || !touches_.empty()) return;
    if (static_cast<int>(before) < touchesRequired_) {
        setState(State::Failed);
    } else if (tapCount >= tapsRequired_) {
        setState(State::Ended);
    } else {
        // Wait for the next tap of the sequence; give up after the interval.
        auto weak =
            std::weak_ptr<TapGestureRecognizer>(std::static_pointer_cast<TapGestureRecognizer>(shared_from_this()));
        const int gen = generation_;
        ui::runOnMainAfter(kMultiTapInterval, [weak, gen] {
            auto self = weak.lock();
            if (self && self->generation_ == gen && self->state() == State::Possible && self->touches_.empty()) {
                self->setState(State::Failed);
                self->reset();
            }
        });
    }
}

void TapGestureRecognizer::reset() { GestureRecognizer::reset(); }

// ---- Long press -----------------------------------------------------------------

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (touches_.size() != 1) return;
    start_ = touches_.front()->locationInWindow();
    const int gen = ++generation_;
    auto weak = std::weak_ptr<LongPressGestureRecognizer>(
        std::static_pointer_cast<LongPressGestureRecognizer>(shared_from_this()));
    ui::runOnMainAfter(minimumPressDuration_, [weak, gen] {
        auto self = weak.lock();
        if (self && self->generation_ == gen && self->state() == State::Possible && !self->touches_.empty())
            self->setState(State::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    noteLocation();
    if (touches_.empty()) return;
    const Point p = touches_.front()->locationInWindow();
    if (state() == State::Possible) {
        if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_) setState(State::Failed);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (!touches_.empty()) return;
    ++generation_;
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

void LongPressGestureRecognizer::reset() {
    ++generation_;
    GestureRecognizer::reset();
}

// ---- Pan ------------------------------------------------------------------------

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (touches_.size() == 1 && state() == State::Possible) {
        start_ = last_ = touches_.front()->locationInWindow();
        lastTime_ = event.timestamp();
        offset_ = {};
        velocity_ = {};
        if (!shouldStartAt(start_)) setState(State::Failed);
    }
    if (static_cast<int>(touches_.size()) > maxTouches_) setState(State::Failed);
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    noteLocation();
    if (touches_.empty()) return;
    const Point p = touches_.front()->locationInWindow();
    const double dt = event.timestamp() - lastTime_;
    if (dt > 0) velocity_ = Point((p.x - last_.x) / dt, (p.y - last_.y) / dt);
    last_ = p;
    lastTime_ = event.timestamp();
    if (state() == State::Possible) {
        if (static_cast<int>(touches_.size()) >= minTouches_ &&
            std::hypot(p.x - start_.x, p.y - start_.y) >= kHysteresis)
            setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!touches.empty()) last_ = touches.front()->locationInWindow();
    GestureRecognizer::touchesEnded(touches, event);
    if (!touches_.empty()) return;
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    offset_ = {};
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    Point raw = last_ - start_;
    raw = raw - offset_;
    if (!view) return raw;
    // Express the window-space vector in the view's scale and rotation.
    const Point a = view->convertPointFromView(Point(0, 0), nullptr);
    const Point b = view->convertPointFromView(raw, nullptr);
    return b - a;
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    Point t = translation;
    if (view) {
        const Point a = view->convertPointToView(Point(0, 0), nullptr);
        const Point b = view->convertPointToView(translation, nullptr);
        t = b - a;
    }
    offset_ = (last_ - start_) - t;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (!view) return velocity_;
    const Point a = view->convertPointFromView(Point(0, 0), nullptr);
    const Point b = view->convertPointFromView(velocity_, nullptr);
    return b - a;
}

bool ScreenEdgePanGestureRecognizer::shouldStartAt(Point p) const {
    Window* w = view() ? view()->window() : nullptr;
    const Rect b = w ? w->bounds() : Rect(0, 0, 0, 0);
    if ((edges_ & Left) && p.x <= b.minX() + kEdgeWidth) return true;
    if ((edges_ & Right) && p.x >= b.maxX() - kEdgeWidth) return true;
    if ((edges_ & Top) && p.y <= b.minY() + kEdgeWidth) return true;
    if ((edges_ & Bottom) && p.y >= b.maxY() - kEdgeWidth) return true;
    return false;
}

// ---- Swipe ----------------------------------------------------------------------

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (touches_.size() == 1) start_ = touches_.front()->locationInWindow();
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    const size_t before = touches_.size();
    const Point end = touches.empty() ? start_ : touches.front()->locationInWindow();
    GestureRecognizer::touchesEnded(touches, event);
    if (state() != State::Possible || !touches_.empty()) return;
    const double dx = end.x - start_.x, dy = end.y - start_.y;
    unsigned dir = 0;
    if (std::fabs(dx) >= std::fabs(dy) && std::fabs(dx) >= kMinimumDistance) dir = dx > 0 ? Right : Left;
    if (std::fabs(dy) > std::fabs(dx) && std::fabs(dy) >= kMinimumDistance) dir = dy > 0 ? Down : Up;
    setState((dir & direction_) && static_cast<int>(before) >= touchesRequired_ ? State::Ended : State::Failed);
}

// ---- Pinch ----------------------------------------------------------------------

double PinchGestureRecognizer::spread() const {
    if (touches_.size() < 2) return 0;
    const Point a = touches_[0]->locationInWindow(), b = touches_[1]->locationInWindow();
    return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (touches_.size() == 2) {
        initialSpread_ = spread();
        lastTime_ = event.timestamp();
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
    noteLocation();
    if (touches_.size() < 2 || initialSpread_ <= 0) return;
    const double next = spread() / initialSpread_;
    const double dt = event.timestamp() - lastTime_;
    if (dt > 0) velocity_ = (next - scale_) / dt;
    lastTime_ = event.timestamp();
    scale_ = next;
    if (state() == State::Possible) {
        if (std::fabs(scale_ - 1) > 0.02) setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (touches_.size() >= 2) return;
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible && touches_.empty())
        setState(State::Failed);
}

void PinchGestureRecognizer::reset() {
    GestureRecognizer::reset();
    scale_ = 1;
    initialSpread_ = 0;
    velocity_ = 0;
}

}  // namespace plat

#pragma once
// Touches and touch events, as the test driver makes them and windows deliver them.

#include "plat/Geometry.h"
#include "plat/Object.h"
#include "plat/Responder.h"

#include <memory>
#include <vector>

namespace plat {

class GestureRecognizer;
class View;
class Window;

class Touch : public Object {
public:
    enum class Phase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

    Phase phase() const { return phase_; }
    int tapCount() const { return tapCount_; }
    double timestamp() const { return timestamp_; }
    /// Location in the coordinates of `view` (null: the window).
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    Point locationInWindow() const { return location_; }
    /// The view the touch began in (hit-tested once at the start).
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }

    // Set by the window / driver that makes the touch.
    void setPhase(Phase p) { phase_ = p; }
    void setTapCount(int n) { tapCount_ = n; }
    void setTimestamp(double t) { timestamp_ = t; }
    void moveTo(Point windowLocation) {
        previous_ = location_;
        location_ = windowLocation;
    }
    void setLocation(Point windowLocation) { location_ = previous_ = windowLocation; }
    void setView(const std::shared_ptr<View>& v) { view_ = v; }
    void setWindow(const std::shared_ptr<Window>& w) { window_ = w; }

private:
    Phase phase_ = Phase::Began;
    int tapCount_ = 1;
    double timestamp_ = 0;
    Point location_;
    Point previous_;
    std::weak_ptr<View> view_;
    std::weak_ptr<Window> window_;
};

class Event : public Object {
public:
    enum class Type { Touches = 0, Motion = 1, RemoteControl = 2 };
    explicit Event(double timestamp = 0, TouchSet touches = {}) : timestamp_(timestamp), touches_(std::move(touches)) {}
    Type type() const { return Type::Touches; }
    double timestamp() const { return timestamp_; }
    const TouchSet& allTouches() const { return touches_; }

private:
    double timestamp_;
    TouchSet touches_;
};

}  // namespace plat

#pragma once
// Gesture recognisers fed with touches by their window: tap (with a tap
// count), long press (on the clock), pan, screen-edge pan, swipe and pinch.
//
// States follow the platform: discrete gestures go Possible -> Ended
// (recognised) or Failed; continuous ones Possible -> Began -> Changed... ->
// Ended or Cancelled. Actions run on Began, Changed, Ended and Cancelled; the
// window resets a recogniser to Possible when its touch sequence is over.
// Observers of "state" hear every change (the pull-to-refresh control
// watches a scroll view's pan state this way).
//
// A recogniser that requires another to fail holds its recognition until
// the other fails (then it recognises) or recognises (then it fails).
//
// Main thread only.

#include "plat/Event.h"
#include "plat/Geometry.h"
#include "plat/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class GestureRecognizer;
class View;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, Touch& touch) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& recognizer,
                                                                GestureRecognizer& other) {
        return false;
    }
};

class GestureRecognizer : public Object {
public:
    enum class State { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };
    static constexpr State Recognized = State::Ended;
    using Action = std::function<void(GestureRecognizer& recognizer)>;

    explicit GestureRecognizer(Action action = {});
    ~GestureRecognizer() override;

    /// An action bound to a target: skipped once the target is gone.
    void addTarget(const std::shared_ptr<Object>& target, Action action);
    void addAction(Action action);
    void removeAllActions();

    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    View* view() const { return view_; }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<GestureRecognizerDelegate>& d) { delegate_ = d; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool v) { cancelsTouchesInView_ = v; }
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool v) { delaysTouchesBegan_ = v; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    /// The centroid of the current touches (of the last ones once they ended)
    /// in a view's coordinates (null: window).
    Point locationInView(const View* view) const;
    int numberOfTouches() const { return static_cast<int>(touches_.size()); }

    /// Hold this recogniser's recognition until `other` has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    /// Whether the recogniser is a discrete one (tap, swipe).
    virtual bool isDiscrete() const { return false; }

    // Fed by the window.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    /// Back to Possible with no touches (the window calls it after a sequence).
    virtual void reset();

    int addObserver(std::function<void(State)> callback);
    void removeObserver(int token);

    // Internal links.
    void setView(View* view);
    /// Moves to a state: checks the delegate on begin, honours failure
    /// requirements, runs actions and tells observers.
    void setState(State s);
    bool isTracking() const { return !touches_.empty(); }
    /// Recognised, but holding back until another recogniser fails.
    bool isWaitingForFailure() const { return deferred_; }

protected:
    bool canBegin();
    void removeTouches(const TouchSet& touches);
    void noteLocation();
    TouchSet touches_;

private:
    void applyState(State s);
    void runActions();
    void requirementResolved(GestureRecognizer& other, State otherState);

    struct Target {
        std::weak_ptr<Object> target;
        bool hasTarget;
        Action action;
    };
    std::vector<Target> targets_;
    State state_ = State::Possible;
    bool enabled_ = true;
    View* view_ = nullptr;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    std::string name_;
    std::vector<std::weak_ptr<GestureRecognizer>> mustFail_;
    std::vector<GestureRecognizer*> waitingOnMe_;
    bool deferred_ = false;
    Point lastLocation_;  // window coordinates of the touches' centroid
    std::map<int, std::function<void(State)>> observers_;
    int nextToken_ = 1;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int n) { tapsRequired_ = n; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = n; }
    bool isDiscrete() const override { return true; }
    /// Time after a short tap sequence before the recogniser gives up (clock seconds).
    static constexpr double kMultiTapInterval = 0.35;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    Point start_;
    int generation_ = 0;
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double d) { minimumPressDuration_ = d; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double m) { allowableMovement_ = m; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    Point start_;
    int generation_ = 0;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int minimumNumberOfTouches() const { return minTouches_; }
    void setMinimumNumberOfTouches(int n) { minTouches_ = n; }
    int maximumNumberOfTouches() const { return maxTouches_; }
    void setMaximumNumberOfTouches(int n) { maxTouches_ = n; }
    /// Movement since the gesture began, in a view's coordinate scale.
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    /// Points per second of the last movement.
    Point velocityInView(const View* view) const;
    /// Distance a touch travels before a pan begins.
    static constexpr double kHysteresis = 10;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

protected:
    virtual bool shouldStartAt(Point windowStart) const { return true; }

private:
    int minTouches_ = 1;
    int maxTouches_ = 1 << 20;
    Point start_;   // window coordinates
    Point offset_;  // subtracted from the raw translation (setTranslation)
    Point last_;
    double lastTime_ = 0;
    Point velocity_;
};

class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    enum Edge : unsigned { None = 0, Top = 1, Left = 2, Bottom = 4, Right = 8, All = 15 };
    using PanGestureRecognizer::PanGestureRecognizer;
    unsigned edges() const { return edges_; }
    void setEdges(unsigned e) { edges_ = e; }
    static constexpr double kEdgeWidth = 20;

protected:
    bool shouldStartAt(Point windowStart) const override;

private:
    unsigned edges_ = None;
};

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    enum Direction : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
    using GestureRecognizer::GestureRecognizer;
    unsigned direction() const { return direction_; }
    void setDirection(unsigned d) { direction_ = d; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = n; }
    bool isDiscrete() const override { return true; }
    static constexpr double kMinimumDistance = 50;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    unsigned direction_ = Right;
    int touchesRequired_ = 1;
    Point start_;
};

class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double scale() const { return scale_; }
    void setScale(double s) { scale_ = s; }
    double velocity() const { return velocity_; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    double spread() const;
    double initialSpread_ = 0;
    double scale_ = 1;
    double velocity_ = 0;
    double lastTime_ = 0;
};

}  // namespace plat

#pragma once
// Layer animations on the clock. Headless, nothing is interpolated on screen:
// an animation is recorded on its layer under its key, tells its delegate it
// started, and, when the clock passes its begin time plus duration (times its
// repeat count, doubled when it reverses), it stops: the delegate hears it
// finished and, when `removedOnCompletion`, the layer drops it. An animation
// that repeats forever (repeatCount = infinity, or HUGE_VALF) stays until it
// is removed; removal tells the delegate "not finished".
//
// The layer keeps its own copy of an added animation (as the platform does).

#include "plat/Object.h"
#include "plat/Value.h"

#include <memory>
#include <string>

namespace plat {

class Animation;
class Layer;

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(Animation& animation) {}
    virtual void animationDidStop(Animation& animation, bool finished) {}
};

class Animation : public Object {
public:
    enum class FillMode { Removed, Forwards, Backwards, Both };

    double duration() const { return duration_; }
    void setDuration(double d) { duration_ = d; }
    double beginTime() const { return beginTime_; }  ///< delay after adding
    void setBeginTime(double t) { beginTime_ = t; }
    double repeatCount() const { return repeatCount_; }
    void setRepeatCount(double n) { repeatCount_ = n; }
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool v) { autoreverses_ = v; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool v) { removedOnCompletion_ = v; }
    FillMode fillMode() const { return fillMode_; }
    void setFillMode(FillMode m) { fillMode_ = m; }
    const std::string& timingFunction() const { return timingFunction_; }
    void setTimingFunction(std::string name) { timingFunction_ = std::move(name); }
    std::shared_ptr<AnimationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<AnimationDelegate>& d) { delegate_ = d; }

    /// Total active time; infinite for endless repeats.
    double activeDuration() const;
    bool isRunning() const { return running_; }

    virtual std::shared_ptr<Animation> copyAnimation() const = 0;

protected:
    Animation() = default;
    Animation(const Animation&) = default;

private:
    friend class Layer;
    void startOnLayer(Layer& layer, const std::string& key);
    void stopped(bool finished);

    double duration_ = 0.25;
    double beginTime_ = 0;
    double repeatCount_ = 0;
    bool autoreverses_ = false;
    bool removedOnCompletion_ = true;
    FillMode fillMode_ = FillMode::Removed;
    std::string timingFunction_ = "default";
    std::weak_ptr<AnimationDelegate> delegate_;
    bool running_ = false;
    Layer* layer_ = nullptr;  // set while attached
    std::string key_;
};

/// An animation of one key path from a value to another.
class BasicAnimation : public Animation {
public:
    static std::shared_ptr<BasicAnimation> animationWithKeyPath(std::string keyPath);
    const std::string& keyPath() const { return keyPath_; }
    const Value& fromValue() const { return from_; }
    void setFromValue(Value v) { from_ = std::move(v); }
    const Value& toValue() const { return to_; }
    void setToValue(Value v) { to_ = std::move(v); }
    const Value& byValue() const { return by_; }
    void setByValue(Value v) { by_ = std::move(v); }
    std::shared_ptr<Animation> copyAnimation() const override;

private:
    std::string keyPath_;
    Value from_, to_, by_;
};

/// A transition of a whole layer ("push", "fade", "moveIn", "reveal") from a side
/// ("fromRight", "fromLeft", "fromTop", "fromBottom").
class Transition : public Animation {
public:
    static std::shared_ptr<Transition> animation() { return std::make_shared<Transition>(); }
    const std::string& type() const { return type_; }
    void setType(std::string t) { type_ = std::move(t); }
    const std::string& subtype() const { return subtype_; }
    void setSubtype(std::string s) { subtype_ = std::move(s); }
    std::shared_ptr<Animation> copyAnimation() const override;

private:
    std::string type_ = "fade";
    std::string subtype_;
};

}  // namespace plat

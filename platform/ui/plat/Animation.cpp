#include "plat/Animation.h"

#include "plat/Layer.h"
#include "plat/UIRuntime.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace plat {

double Animation::activeDuration() const {
    const double reps = repeatCount_ <= 0 ? 1 : repeatCount_;
    if (std::isinf(reps) || reps >= FLT_MAX) return std::numeric_limits<double>::infinity();
    return duration_ * reps * (autoreverses_ ? 2 : 1);
}

void Animation::startOnLayer(Layer& layer, const std::string& key) {
    layer_ = &layer;
    key_ = key;
    running_ = true;
    if (auto d = delegate()) d->animationDidStart(*this);
    const double total = activeDuration();
    if (std::isinf(total)) return;
    auto weak = std::weak_ptr<Animation>(std::static_pointer_cast<Animation>(shared_from_this()));
    ui::runOnMainAfter(beginTime_ + total, [weak] {
        auto self = weak.lock();
        if (!self || !self->running_) return;
        Layer* layer = self->layer_;
        if (self->removedOnCompletion_ && layer && layer->animationForKey(self->key_) == self) {
            // Detach without the "not finished" report, then report completion.
            self->running_ = false;
            layer->removeAnimationForKey(self->key_);
            self->running_ = true;
        }
        self->stopped(true);
    });
}

void Animation::stopped(bool finished) {
    if (!running_) return;
    running_ = false;
    layer_ = nullptr;
    if (auto d = delegate()) d->animationDidStop(*this, finished);
}

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(std::string keyPath) {
    auto a = std::make_shared<BasicAnimation>();
    a->keyPath_ = std::move(keyPath);
    return a;
}

std::shared_ptr<Animation> BasicAnimation::copyAnimation() const { return std::make_shared<BasicAnimation>(*this); }

std::shared_ptr<Animation> Transition::copyAnimation() const { return std::make_shared<Transition>(*this); }

}  // namespace plat

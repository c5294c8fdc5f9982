#include "ui-kit/Categories/UIView+MUI.h"

#include <limits>

#include "MUPFoundation/UIView+Gesture.h"
#include "plat/Animation.h"

plat::ViewController* viewController(const plat::View& view) { return mup_viewController(view).get(); }

void mui_removeAllSubviews(plat::View& view) { mup_removeAllSubviews(view); }

void mui_setTapActionWithBlock(plat::View& view, std::function<void()> block) {
    mup_setTapActionWithBlock(view, std::move(block));
}

void mui_setLongPressActionWithBlock(plat::View& view, std::function<void()> block) {
    mup_setLongPressActionWithBlock(view, std::move(block));
}

void mui_startRotate(plat::View& view) {
    if (view.layer().animationForKey(kMUIRotateAnimationKey)) return;
    auto rotation = plat::BasicAnimation::animationWithKeyPath("transform.rotation");
    rotation->setFromValue(plat::Value(0.0));
    rotation->setToValue(plat::Value(6.283185307179586));
    rotation->setDuration(1);
    rotation->setAutoreverses(false);
    rotation->setRepeatCount(std::numeric_limits<float>::max());
    rotation->setRemovedOnCompletion(true);
    rotation->setFillMode(plat::Animation::FillMode::Forwards);
    view.layer().addAnimation(rotation, kMUIRotateAnimationKey);
}

void mui_stopRotate(plat::View& view) { view.layer().removeAnimationForKey(kMUIRotateAnimationKey); }

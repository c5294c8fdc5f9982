#include "MUPFoundation/UIView+Animation.h"

#include "plat/AffineTransform.h"

void animateWithFrameBeginValue(plat::View& view, plat::Rect begin, plat::Rect end, double duration, double delay,
                                std::function<void(bool finished)> completion) {
    view.setFrame(begin);
    plat::View::animateWithDuration(
        duration, delay, 0, [&view, end] { view.setFrame(end); }, std::move(completion));
}

void animateWithScaleBeginValue(plat::View& view, double begin, double end, double duration, double delay,
                                std::function<void(bool finished)> completion) {
    view.setTransform(plat::AffineTransform::makeScale(begin, begin));
    plat::View::animateWithDuration(
        duration, delay, 0, [&view, end] { view.setTransform(plat::AffineTransform::makeScale(end, end)); },
        std::move(completion));
}

#pragma once

#include <functional>

#include "plat/Geometry.h"
#include "plat/View.h"

// One-step animations on the clock. Main thread.

// Sets the begin frame at once, then animates to the end frame.
void animateWithFrameBeginValue(plat::View& view, plat::Rect begin, plat::Rect end, double duration, double delay,
                                std::function<void(bool finished)> completion);
// Sets a uniform scale by `begin` at once, then animates to a uniform scale by `end`.
void animateWithScaleBeginValue(plat::View& view, double begin, double end, double duration, double delay,
                                std::function<void(bool finished)> completion);

#pragma once
// The device screen: bounds in points (320 x 568 by default) and a scale
// (2 by default), both settable per test. Changing the scale also sets the
// scale that named images prefer.

#include "plat/Geometry.h"
#include "plat/Object.h"

#include <memory>

namespace plat {

class Screen : public Object {
public:
    static std::shared_ptr<Screen> mainScreen();
    /// Back to 320 x 568 at scale 2 (for tests).
    static void resetMainScreen();

    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& b) { bounds_ = b; }
    double scale() const { return scale_; }
    void setScale(double s);
    double nativeScale() const { return scale_; }
    /// Bounds in pixels, as the current display mode reports them (640 x 1136).
    Size currentModeSize() const { return {bounds_.size.width * scale_, bounds_.size.height * scale_}; }
    /// The bounds less the status bar when it shows.
    Rect applicationFrame() const;
    /// The height of the status bar when shown.
    static constexpr double kStatusBarHeight = 20;

    Screen();

private:
    Rect bounds_{0, 0, 320, 568};
    double scale_ = 2;
};

}  // namespace plat

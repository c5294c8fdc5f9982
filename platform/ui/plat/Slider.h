#pragma once
// A horizontal slider: the thumb follows the touch between the minimum and
// maximum values, sending ValueChanged while it moves (or once at the end
// when not continuous).

#include "plat/Control.h"

namespace plat {

class Slider : public Control {
public:
    Slider();
    explicit Slider(const Rect& frame);

    double value() const { return value_; }
    void setValue(double v, bool animated = false);
    double minimumValue() const { return min_; }
    void setMinimumValue(double v);
    double maximumValue() const { return max_; }
    void setMaximumValue(double v);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool c) { continuous_ = c; }
    std::optional<Color> minimumTrackTintColor() const { return minTint_; }
    void setMinimumTrackTintColor(std::optional<Color> c) { minTint_ = c; }
    std::optional<Color> maximumTrackTintColor() const { return maxTint_; }
    void setMaximumTrackTintColor(std::optional<Color> c) { maxTint_ = c; }

    static constexpr double kThumbSize = 28;
    /// The value a touch at x (bounds coordinates) stands for.
    double valueForX(double x) const;

    Size sizeThatFits(Size size) const override { return {size.width > 0 ? size.width : 118, 31}; }
    bool beginTrackingWithTouch(Touch& touch, const Event& event) override;
    bool continueTrackingWithTouch(Touch& touch, const Event& event) override;
    void endTrackingWithTouch(Touch* touch, const Event& event) override;
    void drawContent(GraphicsContext& ctx) override;

private:
    void track(Touch& touch);
    double value_ = 0;
    double min_ = 0;
    double max_ = 1;
    bool continuous_ = true;
    std::optional<Color> minTint_;
    std::optional<Color> maxTint_;
};

}  // namespace plat

#pragma once
// An on/off switch (51 x 31 points): a tap toggles it and sends ValueChanged.

#include "plat/Control.h"

namespace plat {

class Switch : public Control {
public:
    Switch();
    explicit Switch(const Rect& frame);

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    std::optional<Color> onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> c) { onTint_ = c; }
    std::optional<Color> thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<Color> c) { thumbTint_ = c; }

    Size sizeThatFits(Size) const override { return {51, 31}; }
    void setFrame(const Rect& frame) override;
    void endTrackingWithTouch(Touch* touch, const Event& event) override;
    void drawContent(GraphicsContext& ctx) override;

private:
    bool on_ = false;
    std::optional<Color> onTint_;
    std::optional<Color> thumbTint_;
};

}  // namespace plat

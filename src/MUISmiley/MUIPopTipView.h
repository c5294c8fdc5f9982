#pragma once
// The preview bubble: a rounded body around a content view with an arrow
// under it, placed above an arrow point and kept inside its superview. The
// body is filled with a gradient of its background colour (lighter above the
// middle) and outlined when the border width is above 0.
//
// Main thread only.

#include <array>
#include <memory>

#include "plat/Color.h"
#include "plat/View.h"

class MUIPopTipView : public plat::View {
public:
    explicit MUIPopTipView(const plat::Rect& frame = {});
    static std::shared_ptr<MUIPopTipView> initWithCustomView(const std::shared_ptr<plat::View>& view);
    std::string className() const override { return "MUIPopTipView"; }

    // The fill's base colour (the view's own background stays clear).
    const plat::Color& bubbleBackgroundColor() const { return backgroundColor_; }
    void setBubbleBackgroundColor(const plat::Color& color) { backgroundColor_ = color; }
    const plat::Color& borderColor() const { return borderColor_; }
    void setBorderColor(const plat::Color& color) { borderColor_ = color; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    double pointerHeight() const { return pointerHeight_; }
    double pointerWidth() const { return pointerWidth_; }
    void setPointerWidth(double width, double height) {
        pointerWidth_ = width;
        pointerHeight_ = height;
    }
    double margin() const { return margin_; }
    void setMargin(double margin) { margin_ = margin; }
    const std::shared_ptr<plat::View>& customView() const { return customView_; }
    void setCustomView(const std::shared_ptr<plat::View>& view);
    double sidePadding() const { return sidePadding_; }
    void setSidePadding(double padding) { sidePadding_ = padding; }
    plat::Point arrowPoint() const { return arrowPoint_; }
    // Sizes and places the bubble above `point` (superview coordinates) with the arrow touching it.
    void setArrowPoint(plat::Point point);
    plat::Point targetPoint() const { return targetPoint_; }

    // The body's rectangle in the bubble's coordinates.
    plat::Rect bubbleFrame() const;
    // Adds the outline of the arrow and the body to the context's path (open at the tip).
    void bubblePathWithFrame(plat::GraphicsContext& ctx, const plat::Rect& frame) const;
    void drawContent(plat::GraphicsContext& ctx) override;
    static std::array<double, 4> rgbaWithColor(const plat::Color& color);
    // End of a pop-in animation: back to the identity transform in 0.1 s.
    void popAnimationDidStop();

private:
    plat::Color backgroundColor_ = plat::Color::rgb8(62, 60, 154);
    plat::Color borderColor_ = plat::Color::black();
    double cornerRadius_ = 10;
    double borderWidth_ = 1;
    double pointerHeight_ = 12;
    double pointerWidth_ = 12;
    double margin_ = 9;
    std::shared_ptr<plat::View> customView_;
    double sidePadding_ = 2;
    plat::Point arrowPoint_;
    plat::Point targetPoint_;
};

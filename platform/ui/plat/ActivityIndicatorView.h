#pragma once
// A spinner: shown while animating; hidden when stopped unless told otherwise.

#include "plat/View.h"

namespace plat {

enum class ActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);

    ActivityIndicatorViewStyle style() const { return style_; }
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle s);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h);
    std::optional<Color> color() const { return color_; }
    void setColor(std::optional<Color> c) { color_ = c; }

    Size sizeThatFits(Size) const override;
    Size intrinsicContentSize() const override { return sizeThatFits(Size()); }
    void drawContent(GraphicsContext& ctx) override;

private:
    ActivityIndicatorViewStyle style_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    std::optional<Color> color_;
};

}  // namespace plat

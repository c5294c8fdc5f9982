#pragma once
// A bar showing progress from 0 to 1 in the tint colour over a grey track.

#include "plat/View.h"

namespace plat {

class ProgressView : public View {
public:
    ProgressView();
    double progress() const { return progress_; }
    void setProgress(double p, bool animated = false);
    std::optional<Color> progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<Color> c) { progressTint_ = c; }
    std::optional<Color> trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::optional<Color> c) { trackTint_ = c; }
    Size sizeThatFits(Size size) const override { return {size.width > 0 ? size.width : 150, 2}; }
    void drawContent(GraphicsContext& ctx) override;

private:
    double progress_ = 0;
    std::optional<Color> progressTint_;
    std::optional<Color> trackTint_;
};

}  // namespace plat

#pragma once
// A row of dots for pages; a tap left or right of the current dot moves one
// page that way and sends ValueChanged.

#include "plat/Control.h"

namespace plat {

class PageControl : public Control {
public:
    PageControl();
    explicit PageControl(const Rect& frame);

    long numberOfPages() const { return pages_; }
    void setNumberOfPages(long n);
    long currentPage() const { return current_; }
    void setCurrentPage(long p);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool h);
    std::optional<Color> pageIndicatorTintColor() const { return dotTint_; }
    void setPageIndicatorTintColor(std::optional<Color> c) { dotTint_ = c; }
    std::optional<Color> currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> c) { currentTint_ = c; }

    Size sizeForNumberOfPages(long n) const { return {n > 0 ? 7.0 * n + 9.0 * (n - 1) : 0.0, 37}; }
    Size sizeThatFits(Size) const override { return sizeForNumberOfPages(pages_); }
    void endTrackingWithTouch(Touch* touch, const Event& event) override;
    void drawContent(GraphicsContext& ctx) override;

private:
    void updateHidden();
    long pages_ = 0;
    long current_ = 0;
    bool hidesForSinglePage_ = false;
    std::optional<Color> dotTint_;
    std::optional<Color> currentTint_;
};

}  // namespace plat

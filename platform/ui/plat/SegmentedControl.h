#pragma once
// A row of segments (titles or images); a tap selects one and sends
// ValueChanged. Momentary controls do not keep the selection.

#include "plat/Control.h"
#include "plat/Image.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace plat {

class SegmentedControl : public Control {
public:
    static constexpr long kNoSegment = -1;

    SegmentedControl();
    explicit SegmentedControl(const std::vector<std::string>& titles);

    long numberOfSegments() const { return static_cast<long>(titles_.size()); }
    void insertSegmentWithTitle(const std::string& title, long index, bool animated = false);
    void insertSegmentWithImage(std::shared_ptr<Image> image, long index, bool animated = false);
    void removeSegmentAtIndex(long index, bool animated = false);
    void removeAllSegments();
    void setTitle(const std::string& title, long segment);
    std::string titleForSegmentAtIndex(long segment) const;
    std::shared_ptr<Image> imageForSegmentAtIndex(long segment) const;
    void setEnabledForSegmentAtIndex(bool enabled, long segment);
    bool isEnabledForSegmentAtIndex(long segment) const;
    long selectedSegmentIndex() const { return selected_; }
    /// Selects in code (no ValueChanged, like the platform).
    void setSelectedSegmentIndex(long index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool m) { momentary_ = m; }
    /// The frame of a segment in the control's bounds.
    Rect rectForSegment(long segment) const;

    Size sizeThatFits(Size size) const override;
    void endTrackingWithTouch(Touch* touch, const Event& event) override;
    void drawContent(GraphicsContext& ctx) override;

private:
    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<Image>> images_;
    std::vector<bool> enabled_;
    long selected_ = kNoSegment;
    bool momentary_ = false;
};

}  // namespace plat

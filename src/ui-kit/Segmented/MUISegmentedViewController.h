#pragma once
// A segmented control 44 points high above a horizontally paged scroll view
// with one child controller per segment; the two follow each other. Pages are
// added as children on their first show and kept.

#include <memory>
#include <vector>

#include "plat/ScrollView.h"
#include "plat/ViewController.h"
#include "ui-kit/Segmented/MUISegmentedControl.h"

class MUISegmentedViewController : public plat::ViewController,
                                   public MUISegmentedControlDelegate,
                                   public plat::ScrollViewDelegate {
public:
    static constexpr double kControlHeight = 44;
    std::string className() const override { return "MUISegmentedViewController"; }

    std::shared_ptr<plat::ScrollView> contentScrollView() const { return contentScrollView_; }
    /// Loads the view first.
    std::shared_ptr<MUISegmentedControl> segmentedControl();
    const std::vector<std::shared_ptr<plat::ViewController>>& viewControllers() const { return viewControllers_; }
    void setViewControllers(const std::vector<std::shared_ptr<plat::ViewController>>& controllers);
    unsigned long selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(unsigned long i) { selectedIndex_ = i; }
    void showContentViewAtIndex(unsigned long index);

    void viewDidLoad() override;
    void segmentedControlDidChangeToIndex(MUISegmentedControl& control, long index) override;
    void segmentedControlDidClickCurrentIndex(MUISegmentedControl& control, long index) override {}
    void scrollViewDidScroll(plat::ScrollView& sv) override;
    void scrollViewDidEndDecelerating(plat::ScrollView& sv) override;

private:
    void buildSubviews();

    std::shared_ptr<plat::ScrollView> contentScrollView_;
    std::shared_ptr<MUISegmentedControl> segmentedControl_;
    std::vector<std::shared_ptr<plat::ViewController>> viewControllers_;
    unsigned long selectedIndex_ = 0;
};

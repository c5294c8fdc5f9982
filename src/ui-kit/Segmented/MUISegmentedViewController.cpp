#include "ui-kit/Segmented/MUISegmentedViewController.h"

#include <algorithm>
#include <cmath>

#include "MUPFoundation/UIView+Frame.h"

std::shared_ptr<MUISegmentedControl> MUISegmentedViewController::segmentedControl() {
    view();
    return segmentedControl_;
}

void MUISegmentedViewController::setViewControllers(const std::vector<std::shared_ptr<plat::ViewController>>& list) {
    if (list == viewControllers_) return;
    viewControllers_ = list;
    if (!isViewLoaded()) return;
    // Earlier children leave, so that a controller of the new list is placed in the new pages.
    for (auto child : std::vector<std::shared_ptr<plat::ViewController>>(childViewControllers())) {
        child->willMoveToParentViewController(nullptr);
        child->view()->removeFromSuperview();
        child->removeFromParentViewController();
    }
    auto subviews = view()->subviews();
    for (auto& v : subviews) v->removeFromSuperview();
    contentScrollView_.reset();
    segmentedControl_.reset();
    buildSubviews();
}

void MUISegmentedViewController::viewDidLoad() {
    plat::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
    setAutomaticallyAdjustsScrollViewInsets(false);
    buildSubviews();
}

void MUISegmentedViewController::buildSubviews() {
    if (viewControllers_.empty()) return;
    auto root = view();
    const auto self = std::static_pointer_cast<MUISegmentedViewController>(shared_from_this());
    segmentedControl_ = MUISegmentedControl::initWithFrame(plat::Rect(0, 0, ::width(*root), kControlHeight),
                                                           static_cast<long>(viewControllers_.size()));
    segmentedControl_->setDelegate(self);
    segmentedControl_->setSelectIndex(static_cast<long>(selectedIndex_));
    root->addSubview(segmentedControl_);
    contentScrollView_ = std::make_shared<plat::ScrollView>(
        plat::Rect(0, ::bottom(*segmentedControl_), ::width(*root), ::height(*root) - ::height(*segmentedControl_)));
    contentScrollView_->setBackgroundColor(plat::Color::clear());
    contentScrollView_->setDelegate(self);
    contentScrollView_->setShowsHorizontalScrollIndicator(false);
    contentScrollView_->setShowsVerticalScrollIndicator(false);
    contentScrollView_->setContentSize(plat::Size(::width(*root) * static_cast<double>(viewControllers_.size()), 1));
    contentScrollView_->setPagingEnabled(true);
    root->addSubview(contentScrollView_);
    showContentViewAtIndex(selectedIndex_);
}

void MUISegmentedViewController::showContentViewAtIndex(unsigned long index) {
    if (index >= viewControllers_.size() || !contentScrollView_) return;
    selectedIndex_ = index;
    auto child = viewControllers_[index];
    const auto& children = childViewControllers();
    const double w = ::width(*contentScrollView_), h = ::height(*contentScrollView_);
    if (std::find(children.begin(), children.end(), child) == children.end()) {
        child->view()->setFrame(plat::Rect(static_cast<double>(index) * w, 0, w, h));
        contentScrollView_->addSubview(child->view());
        addChildViewController(child);
        child->didMoveToParentViewController(this);
    }
    contentScrollView_->setContentOffset(plat::Point(static_cast<double>(index) * w, 0), true);
}

void MUISegmentedViewController::segmentedControlDidChangeToIndex(MUISegmentedControl&, long index) {
    showContentViewAtIndex(static_cast<unsigned long>(index));
}

void MUISegmentedViewController::scrollViewDidScroll(plat::ScrollView& sv) {
    if (!segmentedControl_ || viewControllers_.empty()) return;
    const double contentWidth = sv.contentSize().width;
    const double r = contentWidth > 0 ? sv.contentOffset().x / contentWidth : 0;
    const double controlWidth = ::width(*segmentedControl_);
    const double centreX = r * controlWidth + (controlWidth / static_cast<double>(viewControllers_.size())) * 0.5;
    auto tip = segmentedControl_->scrollImageView();
    plat::Rect f = tip->frame();
    f.origin.x = centreX - f.size.width / 2;
    tip->setFrame(f);
    if (sv.isDragging() && ::width(sv) > 0)
        segmentedControl_->setSelectIndex(
            static_cast<long>(std::round(static_cast<float>(sv.contentOffset().x / ::width(sv)))));
}

void MUISegmentedViewController::scrollViewDidEndDecelerating(plat::ScrollView& sv) {
    if (::width(sv) <= 0) return;
    showContentViewAtIndex(static_cast<unsigned long>(std::trunc(sv.contentOffset().x / ::width(sv))));
}

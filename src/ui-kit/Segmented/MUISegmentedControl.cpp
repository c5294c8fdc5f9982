#include "ui-kit/Segmented/MUISegmentedControl.h"

#include "MUPFoundationUtils/UIImage+MUPHelper.h"

MUISegmentedControl::MUISegmentedControl(const plat::Rect& frame, long segmentsCount)
    : plat::View(frame),
      initialFrame_(frame),
      count_(segmentsCount < 1 ? 1 : segmentsCount),
      normalTitleColor_(196 / 255.0, 195 / 255.0, 199 / 255.0, 1),
      selectTitleColor_(1, 160 / 255.0, 31 / 255.0, 1),
      normalTextFont_(plat::Font::systemFontOfSize(17)),
      selectTextFont_(plat::Font::systemFontOfSize(17)) {}

std::shared_ptr<MUISegmentedControl> MUISegmentedControl::initWithFrame(const plat::Rect& frame, long segmentsCount) {
    auto control = std::make_shared<MUISegmentedControl>(frame, segmentsCount);
    control->build();
    return control;
}

void MUISegmentedControl::build() {
    const plat::Rect f = initialFrame_;
    backgroundImageView_ = std::make_shared<plat::ImageView>(bounds());
    backgroundImageView_->setUserInteractionEnabled(true);
    addSubview(backgroundImageView_);
    const double w = f.size.width / static_cast<double>(count_);
    std::weak_ptr<plat::Object> weak = weak_from_this();
    for (long i = 0; i < count_; ++i) {
        auto button = std::make_shared<plat::Button>(plat::Rect(w * i, 0, w, f.size.height));
        button->addAction(
            [weak](plat::Control& sender) {
                if (auto self = std::static_pointer_cast<MUISegmentedControl>(weak.lock()))
                    self->touchDown(static_cast<plat::Button&>(sender));
            },
            plat::ControlEvents::TouchDown);
        button->setAdjustsImageWhenHighlighted(false);
        addSubview(button);
        segmentArray_.push_back(button);
    }
    setSelectTitleColor(selectTitleColor_);
    setNormalTitleColor(normalTitleColor_);
    setNormalTextFont(normalTextFont_);
    setSelectTextFont(selectTextFont_);
    setSelectIndex(0);
    spacing_ = 10;
    imageSize_ = plat::Size(20, 20);
    backgroundImageView_->setImage(plat::Image::imageNamed(kBackgroundImageName));
    auto tip = plat::Image::imageNamed(kTipImageName);
    scrollImageView_ = tip ? std::make_shared<plat::ImageView>(tip) : std::make_shared<plat::ImageView>();
    const double tipHeight = scrollImageView_->frame().size.height;
    scrollImageView_->setCenter(plat::Point(w * 0.5, f.size.height - tipHeight * 0.5));
    addSubview(scrollImageView_);
}

void MUISegmentedControl::touchDown(plat::Button& button) {
    long i = -1;
    for (size_t k = 0; k < segmentArray_.size(); ++k)
        if (segmentArray_[k].get() == &button) i = static_cast<long>(k);
    if (i < 0) return;
    auto keep = shared_from_this();
    if (i == selectIndex_) {
        if (auto d = delegate()) d->segmentedControlDidClickCurrentIndex(*this, i);
        return;
    }
    setSelectIndex(i);
    if (auto d = delegate()) d->segmentedControlDidChangeToIndex(*this, i);
}

void MUISegmentedControl::setSelectIndex(long j) {
    if (j == selectIndex_ || static_cast<unsigned long>(j) >= static_cast<unsigned long>(count_)) return;
    const long p = selectIndex_;
    auto& old = *segmentArray_[static_cast<size_t>(p)];
    auto& now = *segmentArray_[static_cast<size_t>(j)];
    if (normalImages_ && static_cast<size_t>(p) < normalImages_->size())
        old.setImage((*normalImages_)[static_cast<size_t>(p)], plat::ControlState::Normal);
    if (selectImages_ && static_cast<size_t>(j) < selectImages_->size())
        now.setImage((*selectImages_)[static_cast<size_t>(j)], plat::ControlState::Normal);
    old.setTitleColor(normalTitleColor_, plat::ControlState::Normal);
    old.titleLabel().setFont(normalTextFont_);
    now.setTitleColor(selectTitleColor_, plat::ControlState::Normal);
    now.titleLabel().setFont(selectTextFont_);
    selectIndex_ = j;
}

void MUISegmentedControl::setTitleArray(const std::vector<std::string>& titles) {
    titleArray_ = titles;
    for (size_t i = 0; i < titles.size() && i < segmentArray_.size(); ++i)
        segmentArray_[i]->setTitle(titles[i], plat::ControlState::Normal);
}

void MUISegmentedControl::setNormalTitleColor(const plat::Color& c) {
    normalTitleColor_ = c;
    for (size_t i = 0; i < segmentArray_.size(); ++i)
        if (static_cast<long>(i) != selectIndex_) segmentArray_[i]->setTitleColor(c, plat::ControlState::Normal);
}

void MUISegmentedControl::setNormalTextFont(const plat::Font& f) {
    normalTextFont_ = f;
    for (size_t i = 0; i < segmentArray_.size(); ++i)
        if (static_cast<long>(i) != selectIndex_) segmentArray_[i]->titleLabel().setFont(f);
}

void MUISegmentedControl::setSelectTitleColor(const plat::Color& c) {
    selectTitleColor_ = c;
    if (static_cast<size_t>(selectIndex_) < segmentArray_.size())
        segmentArray_[static_cast<size_t>(selectIndex_)]->setTitleColor(c, plat::ControlState::Normal);
}

void MUISegmentedControl::setSelectTextFont(const plat::Font& f) {
    selectTextFont_ = f;
    if (static_cast<size_t>(selectIndex_) < segmentArray_.size())
        segmentArray_[static_cast<size_t>(selectIndex_)]->titleLabel().setFont(f);
}

void MUISegmentedControl::applyInsets(plat::Button& button) const {
    button.setImageEdgeInsets(plat::EdgeInsets{0, 0, 0, spacing_});
    button.setTitleEdgeInsets(plat::EdgeInsets{0, spacing_, 0, 0});
}

std::vector<std::shared_ptr<plat::Image>> MUISegmentedControl::mup_reSizeImage(
    const std::vector<std::shared_ptr<plat::Image>>& images) const {
    std::vector<std::shared_ptr<plat::Image>> out;
    out.reserve(images.size());
    for (const auto& image : images) out.push_back(::mup_reSizeImage(image, imageSize_));
    return out;
}

void MUISegmentedControl::setNormalImageArray(const std::vector<std::shared_ptr<plat::Image>>& images) {
    normalImages_ = mup_reSizeImage(images);
    for (size_t i = 0; i < segmentArray_.size() && i < images.size(); ++i) {
        if (static_cast<long>(i) == selectIndex_) continue;
        segmentArray_[i]->setImage(::mup_reSizeImage(images[i], imageSize_), plat::ControlState::Normal);
        applyInsets(*segmentArray_[i]);
    }
}

void MUISegmentedControl::setSelectImageArray(const std::vector<std::shared_ptr<plat::Image>>& images) {
    selectImages_ = mup_reSizeImage(images);
    const auto i = static_cast<size_t>(selectIndex_);
    if (i < segmentArray_.size() && i < images.size()) {
        segmentArray_[i]->setImage(::mup_reSizeImage(images[i], imageSize_), plat::ControlState::Normal);
        applyInsets(*segmentArray_[i]);
    }
}

void MUISegmentedControl::setImageAndTextSpacing(double spacing) {
    if (spacing == spacing_) return;
    spacing_ = spacing;
    if ((normalImages_ && !normalImages_->empty()) || (selectImages_ && !selectImages_->empty()))
        for (auto& b : segmentArray_) applyInsets(*b);
}

void MUISegmentedControl::setImageSize(plat::Size size) {
    if (size == imageSize_) return;
    imageSize_ = size;
    if (normalImages_ && !normalImages_->empty()) setNormalImageArray(mup_reSizeImage(*normalImages_));
    if (selectImages_ && !selectImages_->empty()) setSelectImageArray(mup_reSizeImage(*selectImages_));
}

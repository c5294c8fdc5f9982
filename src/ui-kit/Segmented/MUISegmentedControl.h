#pragma once
// The tab strip of paged screens: equal-width title buttons over a background
// image and a selection tip at the bottom edge that the owner slides as its
// pages scroll. Taps select a segment (on touch-down) and tell the delegate;
// a tap on the selected segment only reports "click current".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plat/Button.h"
#include "plat/Font.h"
#include "plat/Image.h"
#include "plat/ImageView.h"
#include "plat/View.h"

class MUISegmentedControl;

class MUISegmentedControlDelegate {
public:
    virtual ~MUISegmentedControlDelegate() = default;
    /// A tap selected another segment (after the control has restyled).
    virtual void segmentedControlDidChangeToIndex(MUISegmentedControl& control, long index) {}
    /// The selected segment was tapped again.
    virtual void segmentedControlDidClickCurrentIndex(MUISegmentedControl& control, long index) {}
};

class MUISegmentedControl : public plat::View {
public:
    static constexpr const char* kBackgroundImageName = "MUISegmentedViewControllerBundle.bundle/square_segment_bg.png";
    static constexpr const char* kTipImageName = "MUISegmentedViewControllerBundle.bundle/card_section_select_tip.png";

    /// Use make(): the buttons are built once the control is shared.
    MUISegmentedControl(const plat::Rect& frame, long segmentsCount);
    static std::shared_ptr<MUISegmentedControl> initWithFrame(const plat::Rect& frame, long segmentsCount);
    std::string className() const override { return "MUISegmentedControl"; }

    long selectIndex() const { return selectIndex_; }
    /// Selects from code (no delegate call); the current index, n or more, or a negative value change nothing.
    void setSelectIndex(long index);
    void touchDown(plat::Button& button);

    const std::vector<std::shared_ptr<plat::Button>>& segmentArray() const { return segmentArray_; }
    std::shared_ptr<plat::ImageView> backgroundImageView() const { return backgroundImageView_; }
    std::shared_ptr<plat::ImageView> scrollImageView() const { return scrollImageView_; }

    const std::vector<std::string>& titleArray() const { return titleArray_; }
    void setTitleArray(const std::vector<std::string>& titles);
    plat::Color normalTitleColor() const { return normalTitleColor_; }
    void setNormalTitleColor(const plat::Color& c);
    plat::Color selectTitleColor() const { return selectTitleColor_; }
    void setSelectTitleColor(const plat::Color& c);
    const plat::Font& normalTextFont() const { return normalTextFont_; }
    void setNormalTextFont(const plat::Font& f);
    const plat::Font& selectTextFont() const { return selectTextFont_; }
    void setSelectTextFont(const plat::Font& f);
    const std::optional<std::vector<std::shared_ptr<plat::Image>>>& normalImageArray() const { return normalImages_; }
    void setNormalImageArray(const std::vector<std::shared_ptr<plat::Image>>& images);
    const std::optional<std::vector<std::shared_ptr<plat::Image>>>& selectImageArray() const { return selectImages_; }
    void setSelectImageArray(const std::vector<std::shared_ptr<plat::Image>>& images);
    double imageAndTextSpacing() const { return spacing_; }
    void setImageAndTextSpacing(double spacing);
    plat::Size imageSize() const { return imageSize_; }
    void setImageSize(plat::Size size);
    /// Each image redrawn to imageSize.
    std::vector<std::shared_ptr<plat::Image>> mup_reSizeImage(
        const std::vector<std::shared_ptr<plat::Image>>& images) const;

    std::shared_ptr<MUISegmentedControlDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<MUISegmentedControlDelegate>& d) { delegate_ = d; }

private:
    void build();
    void applyInsets(plat::Button& button) const;

    plat::Rect initialFrame_;
    long count_;
    long selectIndex_ = 0;
    std::vector<std::shared_ptr<plat::Button>> segmentArray_;
    std::shared_ptr<plat::ImageView> backgroundImageView_;
    std::shared_ptr<plat::ImageView> scrollImageView_;
    std::vector<std::string> titleArray_;
    std::optional<std::vector<std::shared_ptr<plat::Image>>> normalImages_;
    std::optional<std::vector<std::shared_ptr<plat::Image>>> selectImages_;
    plat::Color normalTitleColor_;
    plat::Color selectTitleColor_;
    plat::Font normalTextFont_;
    plat::Font selectTextFont_;
    double spacing_ = 0;
    plat::Size imageSize_;
    std::weak_ptr<MUISegmentedControlDelegate> delegate_;
};

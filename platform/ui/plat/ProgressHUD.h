#pragma once
// A heads-up display: a rounded dark panel centred in the view it is added to
// (a window or any view), showing an indeterminate spinner, a determinate
// annular ring, or only text, with a one-line label and a multi-line details
// label under it. The HUD covers its superview; the panel is sized to its
// contents plus the margin and moved down by the y offset.
//
// Showing and hiding fade the HUD in and out on the clock (kFadeDuration);
// a hide may be delayed and, when asked, removes the HUD from its superview
// once faded. With user interaction off, touches pass through to the views
// below. Its labels are ordinary labels, so the test driver reads the texts.
//
// Main thread only.

#include "plat/ActivityIndicatorView.h"
#include "plat/Font.h"
#include "plat/Label.h"
#include "plat/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

enum class ProgressHUDMode {
    Indeterminate = 0,       ///< spinner (the default)
    AnnularDeterminate = 2,  ///< a ring filled to `progress`
    Text = 5,                ///< label and details only
};

enum class ProgressHUDAnimation { Fade = 0, Zoom = 1 };

/// The ring of the annular mode: a faint full circle and an arc from the top
/// clockwise over `progress` (0...1) of it.
class HUDRingView : public View {
public:
    HUDRingView();
    double progress() const { return progress_; }
    void setProgress(double p);
    void drawContent(GraphicsContext& ctx) override;

private:
    double progress_ = 0;
};

class ProgressHUD : public View {
public:
    static constexpr double kFadeDuration = 0.3;
    static constexpr double kDefaultMargin = 20;

    ProgressHUD();
    /// A HUD covering `view`'s bounds (not yet added).
    static std::shared_ptr<ProgressHUD> initWithView(View& view);
    /// Adds a new HUD to `view` and shows it.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(View& view, bool animated);
    /// The HUDs that are direct subviews of `view`, in subview order.
    static std::vector<std::shared_ptr<ProgressHUD>> allHUDsForView(const View& view);
    /// Hides every HUD of `view`; each leaves `view` once hidden. Answers how many.
    static size_t hideAllHUDsForView(View& view, bool animated);

    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode mode);
    ProgressHUDAnimation animationType() const { return animationType_; }
    void setAnimationType(ProgressHUDAnimation type) { animationType_ = type; }

    const std::string& labelText() const { return label_->text(); }
    void setLabelText(std::string text);
    const std::string& detailsLabelText() const { return details_->text(); }
    void setDetailsLabelText(std::string text);
    const Font& labelFont() const { return label_->font(); }
    void setLabelFont(const Font& font);
    const Font& detailsLabelFont() const { return details_->font(); }
    void setDetailsLabelFont(const Font& font);
    Label& label() const { return *label_; }
    Label& detailsLabel() const { return *details_; }

    double margin() const { return margin_; }
    void setMargin(double m);
    double xOffset() const { return xOffset_; }
    void setXOffset(double x);
    double yOffset() const { return yOffset_; }
    void setYOffset(double y);
    double progress() const { return ring_->progress(); }
    void setProgress(double p) { ring_->setProgress(p); }
    Color panelColor() const { return panelColor_; }
    void setPanelColor(const Color& c) { panelColor_ = c; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { cornerRadius_ = r; }

    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool r) { removeOnHide_ = r; }
    /// Runs once after each hide has finished.
    void setCompletionBlock(std::function<void()> block) { completion_ = std::move(block); }

    /// Shown, or fading in (false once a hide began).
    bool isShowing() const { return showing_; }
    void show(bool animated);
    void hide(bool animated);
    /// Hides after `delay` seconds on the clock, unless shown again meanwhile.
    void hide(bool animated, double delay);

    /// The panel's rectangle in the HUD's bounds (after layout).
    Rect panelFrame() const { return panel_; }

    void layoutSubviews() override;
    void drawContent(GraphicsContext& ctx) override;
    bool pointInside(Point point, const Event* event) const override;

private:
    void done();
    void updateIndicator();

    ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
    ProgressHUDAnimation animationType_ = ProgressHUDAnimation::Fade;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<HUDRingView> ring_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> details_;
    double margin_ = kDefaultMargin;
    double xOffset_ = 0;
    double yOffset_ = 0;
    Color panelColor_{0, 0, 0, 0.8};
    double cornerRadius_ = 10;
    bool removeOnHide_ = false;
    bool showing_ = false;
    unsigned generation_ = 0;  // each show or hide outdates the delayed hides and fades before it
    std::function<void()> completion_;
    Rect panel_;
};

}  // namespace plat

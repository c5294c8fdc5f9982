#pragma once

#include <functional>
#include <memory>

#include "plat/Label.h"
#include "plat/View.h"

namespace plat {
class TapGestureRecognizer;
}

// The reload overlay of the web page screen: shown over a page whose load
// failed, with a hint in its middle; a tap calls the touch action (the
// screen reloads).
//
// Main thread only.
class WFMRefreshOverlayView : public plat::View {
public:
    // The hint's grey (190/255 each).
    static constexpr plat::Color kHintColor = plat::Color::colorWithRed(190.0 / 255, 190.0 / 255, 190.0 / 255, 1);

    static std::shared_ptr<WFMRefreshOverlayView> initWithFrame(const plat::Rect& frame);
    explicit WFMRefreshOverlayView(const plat::Rect& frame);
    ~WFMRefreshOverlayView() override;

    std::string className() const override { return "WFMRefreshOverlayView"; }

    void layoutSubviews() override;
    // YES: the hint shows centred and the overlay shows; NO: the hint goes
    // and the overlay hides.
    void showHintMessageLabel(bool show);
    // Only the overlay's own recogniser calls the touch action.
    void tapGestureRecognizerHandler(plat::GestureRecognizer& recognizer);

    // The hint label (made on first use).
    const std::shared_ptr<plat::Label>& hintMessageLabel();
    const std::function<void()>& touchAction() const { return touchAction_; }
    void setTouchAction(std::function<void()> action) { touchAction_ = std::move(action); }
    std::shared_ptr<plat::TapGestureRecognizer> tapGestureRecognizer() const { return tapGestureRecognizer_.lock(); }

private:
    void install();
    void centreHint();

    std::shared_ptr<plat::Label> hintMessageLabel_;
    std::function<void()> touchAction_;
    std::weak_ptr<plat::TapGestureRecognizer> tapGestureRecognizer_;
};

#include "WFMWebKit/WFMRefreshOverlayView.h"

#include "WFMWebKit/WFMWebKitStrings.h"
#include "plat/GestureRecognizer.h"

std::shared_ptr<WFMRefreshOverlayView> WFMRefreshOverlayView::initWithFrame(const plat::Rect& frame) {
    auto view = std::make_shared<WFMRefreshOverlayView>(frame);
    view->install();
    return view;
}

WFMRefreshOverlayView::WFMRefreshOverlayView(const plat::Rect& frame) : plat::View(frame) {}

WFMRefreshOverlayView::~WFMRefreshOverlayView() {
    if (auto recognizer = tapGestureRecognizer_.lock()) removeGestureRecognizer(recognizer.get());
}

void WFMRefreshOverlayView::install() {
    std::weak_ptr<WFMRefreshOverlayView> weak = std::static_pointer_cast<WFMRefreshOverlayView>(sharedView());
    auto recognizer = std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer& r) {
        if (auto view = weak.lock()) view->tapGestureRecognizerHandler(r);
    });
    addGestureRecognizer(recognizer);
    tapGestureRecognizer_ = recognizer;
}

const std::shared_ptr<plat::Label>& WFMRefreshOverlayView::hintMessageLabel() {
    if (!hintMessageLabel_) {
        hintMessageLabel_ = std::make_shared<plat::Label>();
        hintMessageLabel_->setText(WFMWebKitStrings::localizedString(WFMWebKitStrings::kTouchScreenRefreshKey));
        hintMessageLabel_->setTextColor(kHintColor);
        hintMessageLabel_->setBackgroundColor(plat::Color::clear());
        hintMessageLabel_->sizeToFit();
    }
    return hintMessageLabel_;
}

void WFMRefreshOverlayView::centreHint() { hintMessageLabel_->setCenter(bounds().center()); }

void WFMRefreshOverlayView::showHintMessageLabel(bool show) {
    if (show) {
        addSubview(hintMessageLabel());
        centreHint();
    } else if (hintMessageLabel_) {
        hintMessageLabel_->removeFromSuperview();
    }
    setHidden(!show);
}

void WFMRefreshOverlayView::layoutSubviews() {
    plat::View::layoutSubviews();
    if (hintMessageLabel_ && hintMessageLabel_->superviewPtr() == this) centreHint();
}

void WFMRefreshOverlayView::tapGestureRecognizerHandler(plat::GestureRecognizer& recognizer) {
    if (&recognizer != tapGestureRecognizer_.lock().get()) return;
    if (touchAction_) touchAction_();
}

#include "ui-kit/RichText/MUIDocumentView.h"

#include "plat/ActivityIndicatorView.h"
#include "plat/DispatchQueue.h"
#include "plat/GraphicsContext.h"
#include "plat/NotificationCenter.h"
#include "plat/Screen.h"

#include <algorithm>

// Document view -----------------------------------------------------------------------------------

plat::AffineTransform MUIDocumentView::transformForCoreText() const {
    return plat::AffineTransform(1, 0, 0, -1, 0, bounds().size.height);
}

void MUIDocumentView::setup() {
    auto screen = plat::Screen::mainScreen();
    const plat::Rect f = screen->applicationFrame();
    const double side = std::max(f.size.width, f.size.height) * screen->scale();
    tileSize_ = plat::Size(side, side);
}

void MUIDocumentView::drawRect(const plat::Rect&) {
    // The overlays of the last pass go first; the runs' placements are queued after this.
    std::weak_ptr<plat::View> weakSelf = std::static_pointer_cast<plat::View>(shared_from_this());
    plat::mainQueue()->async([weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        const auto subviews = self->subviews();
        for (const auto& v : subviews) v->removeFromSuperview();
    });
    plat::GraphicsContext* context = plat::GraphicsContext::current();
    if (!context || !document || !document->frame) return;
    context->saveGState();
    context->concat(transformForCoreText());
    for (const auto& line : document->frame->lines)
        for (const auto& run : line->glyphRuns) run->renderInView(*this, *context);
    context->restoreGState();
}

// Link button -------------------------------------------------------------------------------------

MUILinkButton::MUILinkButton() : plat::Button(plat::ButtonType::Custom) { setup(); }

MUILinkButton::MUILinkButton(const plat::Rect& frame) : plat::Button(frame, plat::ButtonType::Custom) { setup(); }

MUILinkButton::~MUILinkButton() { plat::NotificationCenter::defaultCenter().removeObserver(this); }

void MUILinkButton::setup() {
    setUserInteractionEnabled(true);
    setEnabled(true);
    setOpaque(false);
    plat::NotificationCenter::defaultCenter().addObserverFor(
        this, kMUILinkButtonDidHighlightNotification, nullptr,
        [this](const plat::Notification& n) { highlightNotification(n); });
}

void MUILinkButton::setHighlighted(bool highlighted) {
    plat::Button::setHighlighted(highlighted);
    setNeedsDisplay();
    if (!element) return;
    plat::Dictionary info;
    info.set("Highlighted", plat::Value(highlighted));
    info.set("ELEMENT", plat::Value(element));
    plat::NotificationCenter::defaultCenter().post(kMUILinkButtonDidHighlightNotification, shared_from_this(),
                                                   plat::Value(std::move(info)));
}

void MUILinkButton::highlightNotification(const plat::Notification& n) {
    if (n.object.get() == this || !element) return;
    if (n.userInfo["ELEMENT"].asObject() != element) return;
    const plat::Value& state = n.userInfo["Highlighted"];
    plat::Button::setHighlighted(state.asBool());
    setNeedsDisplay();
}

void MUILinkButton::drawContent(plat::GraphicsContext& context) {
    plat::Button::drawContent(context);
    plat::GraphicsContext::pushCurrent(&context);
    drawRect(bounds());
    plat::GraphicsContext::popCurrent();
}

void MUILinkButton::drawRect(const plat::Rect&) {
    if (!isHighlighted() || !highlightColor) return;
    plat::GraphicsContext* context = plat::GraphicsContext::current();
    if (!context) return;
    context->setFillColor(*highlightColor);
    context->fillRoundedRect(contentRectForBounds(bounds()), cornerRadius);
}

// Chat image view ---------------------------------------------------------------------------------

MUIChatImageView::MUIChatImageView() { initSubview(); }

MUIChatImageView::MUIChatImageView(const plat::Rect& frame) : plat::View(frame) { initSubview(); }

MUIChatImageView::~MUIChatImageView() {
    *alive_ = false;
    removeMessageObserver(element_);
}

void MUIChatImageView::initSubview() {
    imageView = std::make_shared<plat::ImageView>(plat::Rect());
    imageView->layer().setCornerRadius(10);
    imageView->setClipsToBounds(true);
    imageView->setAutoresizingMask(plat::Autoresizing::FlexibleWidth | plat::Autoresizing::FlexibleHeight);
    imageView->setUserInteractionEnabled(true);

    gifTagView = std::make_shared<plat::ImageView>(plat::Image::imageNamed("card_giftip.png"));
    gifTagView->setHidden(true);
    gifTagView->sizeToFit();
    gifTagView->layer().setCornerRadius(10);
    imageView->addSubview(gifTagView);

    tapButton_ = std::make_shared<plat::Button>(plat::ButtonType::Custom);
    tapButton_->setBackgroundColor(plat::Color::clear());
    tapButton_->setAutoresizingMask(plat::Autoresizing::FlexibleWidth | plat::Autoresizing::FlexibleHeight);
    std::weak_ptr<bool> alive = alive_;
    tapButton_->addAction(
        [this, alive](plat::Control&) {
            if (alive.lock() && *alive.lock()) imageDidClick();
        },
        plat::ControlEvents::TouchUpInside);

    indicator = std::make_shared<plat::ActivityIndicatorView>(plat::ActivityIndicatorViewStyle::Gray);
    indicator->setAutoresizingMask(plat::Autoresizing::FlexibleLeftMargin | plat::Autoresizing::FlexibleRightMargin |
                                   plat::Autoresizing::FlexibleTopMargin | plat::Autoresizing::FlexibleBottomMargin);
    indicator->setHidden(true);

    imageView->setFrame(bounds());
    tapButton_->setFrame(bounds());
    indicator->setCenter(plat::Point(bounds().size.width / 2, bounds().size.height / 2));
    addSubview(imageView);
    addSubview(indicator);
    addSubview(tapButton_);
}

void MUIChatImageView::layoutSubviews() {
    plat::View::layoutSubviews();
    if (element_ && element_->isShowGifTag) {
        const plat::Size tag = gifTagView->frame().size;
        const plat::Size box = imageView->frame().size;
        gifTagView->setFrame(plat::Rect(box.width - tag.width, box.height - tag.height, tag.width, tag.height));
        gifTagView->setHidden(false);
    } else {
        gifTagView->setHidden(true);
    }
}

void MUIChatImageView::setElement(std::shared_ptr<MUIImageElement> element) {
    removeMessageObserver(element_);
    element_ = std::move(element);
    addMessageObserver(element_);
    setNeedsLayout();
}

void MUIChatImageView::removeMessageObserver(const std::shared_ptr<MUIImageElement>& element) {
    if (element) element->removeDownloadStatusObserver(this);
}

void MUIChatImageView::addMessageObserver(const std::shared_ptr<MUIImageElement>& element) {
    if (!element) return;
    std::weak_ptr<plat::View> weakSelf = std::static_pointer_cast<plat::View>(shared_from_this());
    // Changes may come from any thread: shown on the main queue, and only when the value changed.
    element->addDownloadStatusObserver(this, [weakSelf](std::uint64_t oldValue, std::uint64_t newValue) {
        plat::mainQueue()->async([weakSelf, oldValue, newValue] {
            auto self = std::static_pointer_cast<MUIChatImageView>(weakSelf.lock());
            if (self && oldValue != newValue) self->onDownloadStatusChange(newValue);
        });
    });
}

void MUIChatImageView::showImageElement(std::shared_ptr<MUIImageElement> element) {
    setElement(std::move(element));
    if (element_) onDownloadStatusChange(element_->downloadStatus());
}

void MUIChatImageView::onDownloadStatusChange(std::uint64_t status) {
    if (!imageView->image() && element_) imageView->setImage(element_->image);
    if (status <= 1) {
        indicator->setHidden(false);
        indicator->startAnimating();
    } else {
        indicator->setHidden(true);
        indicator->stopAnimating();
    }
}

void MUIChatImageView::imageDidClick() {
    if (auto d = delegate.lock()) d->imageViewDidClick(element_);
}

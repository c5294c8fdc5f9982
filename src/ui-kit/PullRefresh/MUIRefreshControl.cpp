#include "ui-kit/PullRefresh/MUIRefreshControl.h"

#include <algorithm>
#include <cmath>

#include "MUPFoundation/MUPI18nManager.h"
#include "ui-kit/Resources/MUIWidgetBundle.h"
#include "plat/Bundle.h"
#include "plat/DispatchQueue.h"
#include "plat/GraphicsContext.h"
#include "plat/TableView.h"
#include "ui-kit/Categories/UIView+MUI.h"

namespace {

/// The platform's autoresizing mask 18: flexible width and height.
constexpr unsigned kFlexibleSize = plat::Autoresizing::FlexibleWidth | plat::Autoresizing::FlexibleHeight;

}  // namespace

// MUIRefreshControl ----------------------------------------------------------------------------

MUIRefreshControl::MUIRefreshControl(double threshold, double height)
    : plat::Control(plat::Rect()), threshold_(threshold), height_(height) {
    setOpaque(false);
}

std::shared_ptr<MUIRefreshControl> MUIRefreshControl::initWithThreshold(double threshold, double height) {
    auto control = std::make_shared<MUIRefreshControl>(threshold, height);
    auto circle = std::make_shared<MUICircleContentView>();
    circle->setContentSize(plat::Size(35, 35));
    circle->setContentMode(plat::ContentMode::ScaleAspectFit);
    circle->setAutoresizingMask(kFlexibleSize);
    control->setContainView(circle);
    return control;
}

std::shared_ptr<MUIRefreshControl> MUIRefreshControl::init() {
    return initWithThreshold(kDefaultThreshold, kDefaultHeight);
}

double MUIRefreshControl::disappearingTimeInterval() {
    if (!(disappearingTimeInterval_ > 0)) disappearingTimeInterval_ = static_cast<double>(0.3f);
    return disappearingTimeInterval_;
}

MUIRefreshControlContainViewDelegate* MUIRefreshControl::content() const {
    return dynamic_cast<MUIRefreshControlContainViewDelegate*>(containView_.get());
}

void MUIRefreshControl::setContainView(const std::shared_ptr<plat::View>& view) {
    auto* conforming = dynamic_cast<MUIRefreshControlContainViewDelegate*>(view.get());
    if (!conforming) {
        // Refused: the old view stays, but hears nothing more.
        implementProtocolFlags_ = {0, 0, 0, 0};
        return;
    }
    const auto current = subviews();
    for (const auto& sub : current)
        if (dynamic_cast<MUIRefreshControlContainViewDelegate*>(sub.get())) sub->removeFromSuperview();
    implementProtocolFlags_.delegateScrollViewDraggedOffsetProgress = conforming->implementsDraggedOffsetProgress();
    implementProtocolFlags_.delegateWillTriggerRefresh = conforming->implementsWillTriggerRefresh();
    implementProtocolFlags_.delegateWillFinishRefresh = conforming->implementsWillFinishRefresh();
    implementProtocolFlags_.delegateCanTriggered = conforming->implementsCanTriggered();
    addSubview(view);
    containView_ = view;
    view->setFrame(bounds());
}

void MUIRefreshControl::setFrame(const plat::Rect& frame) {
    plat::Control::setFrame(frame);
    if (containView_) containView_->setFrame(bounds());
}

// Observation -----------------------------------------------------------------------------------

void MUIRefreshControl::willMoveToSuperview(plat::View* newSuperview) {
    plat::Control::willMoveToSuperview(newSuperview);
    if (!newSuperview) {
        stopObserving();
        return;
    }
    if (auto* sv = dynamic_cast<plat::ScrollView*>(newSuperview)) {
        stopObserving();
        scrollView_ = std::static_pointer_cast<plat::ScrollView>(sv->sharedView());
        startObserving();
    }
}

void MUIRefreshControl::startObserving() {
    auto sv = scrollView();
    if (!sv) return;
    std::weak_ptr<plat::Object> weak = weak_from_this();
    auto forward = [weak](const char* key) {
        return [weak, key](const plat::Value& v) {
            if (auto self = std::static_pointer_cast<MUIRefreshControl>(weak.lock())) self->observedChange(key, v);
        };
    };
    offsetToken_ = sv->addObserver("contentOffset", forward("contentOffset"));
    sizeToken_ = sv->addObserver("contentSize", forward("contentSize"));
    backUpPan_ = sv->panGestureRecognizer();
    if (backUpPan_) {
        panToken_ = backUpPan_->addObserver([weak](plat::GestureRecognizer::State) {
            if (auto self = std::static_pointer_cast<MUIRefreshControl>(weak.lock())) self->observedChange("state", {});
        });
    }
    observed_ = sv;
}

void MUIRefreshControl::stopObserving() {
    if (auto old = observed_.lock()) {
        old->removeObserver(offsetToken_);
        old->removeObserver(sizeToken_);
    }
    if (backUpPan_) backUpPan_->removeObserver(panToken_);
    offsetToken_ = sizeToken_ = panToken_ = 0;
    observed_.reset();
    backUpPan_.reset();
}

void MUIRefreshControl::observedChange(const char* keyPath, const plat::Value& value) {
    auto sv = scrollView();
    if (!sv) return;
    auto keep = shared_from_this();
    const std::string key = keyPath;
    if (position_ == 0 && sv->contentOffset().y + originalContentInsetY_ > 0) {
        // Scrolled into the content: only the offset matters, releases are ignored.
        if (key == "contentOffset") offsetChanged(plat::pointFromString(value.asString()));
        return;
    }
    if (key == "contentOffset") offsetChanged(plat::pointFromString(value.asString()));
    if (key == "state") panStateChanged();
    placeAtBottom();
}

void MUIRefreshControl::offsetChanged(plat::Point offset) {
    auto sv = scrollView();
    if (!sv) return;
    if (position_ == 0) {
        if (state_ != 1) {
            isTrigged_ = sv->isDragging() && sv->contentOffset().y + originalContentInsetY_ < -threshold_;
            setRefreshState(0);
            return;
        }
        // Refreshing: keep a table's pinned section headers right.
        auto table = std::dynamic_pointer_cast<plat::TableView>(sv);
        if (!table || table->numberOfSections() < 1) return;
        bool found = false;
        for (long s = 0; s < table->numberOfSections() && !found; ++s)
            found = table->rectForHeaderInSection(s).size.height != 0;
        if (!found) return;
        if (offset.y < 0)
            sv->setContentInset(plat::EdgeInsets{std::min(-offset.y, height_ + originalContentInsetY_), 0, 0, 0});
        else
            sv->setContentInset(plat::EdgeInsets{0, 0, 0, 0});
    } else if (position_ == 1) {
        if (state_ == 1) return;
        const double beyond = sv->contentOffset().y - std::max(0.0, sv->contentSize().height - ::height(*sv));
        isTrigged_ = sv->isDragging() && beyond >= threshold_;
        setRefreshState(0);
    }
}

double MUIRefreshControl::pulledDistance() const {
    auto sv = scrollView();
    if (!sv) return 0;
    if (position_ == 0) return std::ceil(static_cast<float>(-(sv->contentOffset().y + originalContentInsetY_)));
    return std::ceil(
        static_cast<float>(sv->contentOffset().y - std::max(0.0, sv->contentSize().height - ::height(*sv))));
}

void MUIRefreshControl::setRefreshState(int state) {
    double d = 0, progress = 0;
    if (position_ == 0 || position_ == 1) {
        d = std::clamp(pulledDistance(), 0.0, threshold_);
        progress = threshold_ > 0 ? d / threshold_ : 0;
    }
    if (draggedProgressHandler_) draggedProgressHandler_(progress);
    if (implementProtocolFlags_.delegateScrollViewDraggedOffsetProgress && content())
        content()->MUI_refreshControlScrollViewDraggedOffsetProgress(*this, d, progress);
    state_ = state;
}

void MUIRefreshControl::panStateChanged() {
    auto sv = scrollView();
    if (!sv || !backUpPan_) return;
    if (sv->panGestureRecognizer()->state() != plat::GestureRecognizer::State::Ended || !isTrigged_) return;
    if (implementProtocolFlags_.delegateCanTriggered && content() && !content()->MUI_refreshControlCanTriggered(*this))
        return;
    trigger();
}

void MUIRefreshControl::placeAtBottom() {
    auto sv = scrollView();
    if (position_ != 1 || !sv || superviewPtr() != sv.get()) return;
    plat::Rect f = frame();
    f.origin.y = std::max(::height(*sv), sv->contentSize().height);
    setFrame(f);
}

// Refreshing -------------------------------------------------------------------------------------

void MUIRefreshControl::beginRefreshing() {
    if (refreshing_) return;
    trigger();
    sendActionsForControlEvents(plat::ControlEvents::ValueChanged);
}

void MUIRefreshControl::trigger() {
    if (state_ == 1) return;
    refreshing_ = true;
    if (implementProtocolFlags_.delegateWillTriggerRefresh && content())
        content()->MUI_refreshControlWillTriggerRefresh(*this);
    setRefreshState(1);
    std::weak_ptr<plat::Object> weak = weak_from_this();
    std::weak_ptr<plat::ScrollView> weakScroll = scrollView_;
    const int position = position_;
    const double height = height_, top = originalContentInsetY_;
    plat::View::animateWithDuration(
        kTriggerAnimationDuration, 0, kAnimationOptions,
        [weakScroll, position, height, top] {
            auto sv = weakScroll.lock();
            if (!sv) return;
            if (position == 0) {
                sv->setContentOffset(plat::Point(0, -(height + top)));
                sv->setContentInset(plat::EdgeInsets{height + top, 0, 0, 0});
            } else if (position == 1) {
                const plat::Point o = sv->contentOffset();
                sv->setContentOffset(plat::Point(o.x, o.y + height));
                plat::EdgeInsets inset = sv->contentInset();
                inset.bottom = height;
                sv->setContentInset(inset);
            }
        },
        [weak](bool) {
            auto self = std::static_pointer_cast<MUIRefreshControl>(weak.lock());
            if (self && self->refreshActionHandler_) {
                auto handler = self->refreshActionHandler_;
                handler(*self);
            }
        });
}

void MUIRefreshControl::endRefreshing() {
    if (state_ != 1) return;
    isTrigged_ = false;
    refreshing_ = false;
    setRefreshState(0);
    auto self = std::static_pointer_cast<MUIRefreshControl>(shared_from_this());
    plat::mainQueue()->asyncAfter(kEndDelay, [self] { self->runClosingAnimation(); });
}

void MUIRefreshControl::runClosingAnimation() {
    if (implementProtocolFlags_.delegateWillFinishRefresh && content())
        content()->MUI_refreshControlWillFinishRefresh(*this);
    std::weak_ptr<plat::ScrollView> weakScroll = scrollView_;
    const plat::EdgeInsets rest{originalContentInsetY_, 0, originalContentInsetBottom_, 0};
    auto restore = [weakScroll, rest] {
        if (auto sv = weakScroll.lock()) sv->setContentInset(rest);
    };
    const bool pullDown = position_ == 0;
    plat::View::animateWithDuration(disappearingTimeInterval(), 0, kAnimationOptions, [&] {
        if (pullDown) restore();
    });
    if (!pullDown) plat::mainQueue()->asyncAfter(kLoadMoreRestoreDelay, restore);
}

// MUICircleContentView ----------------------------------------------------------------------------

MUICircleContentView::MUICircleContentView() : plat::View(plat::Rect()) { setUp(); }
MUICircleContentView::MUICircleContentView(const plat::Rect& frame) : plat::View(frame) { setUp(); }

void MUICircleContentView::setUp() {
    setBackgroundColor(plat::Color::clear());
    tint_ = plat::Color::orange();
    activityView_ = std::make_shared<plat::ActivityIndicatorView>(plat::ActivityIndicatorViewStyle::Gray);
    activityView_->setHidden(true);
    addSubview(activityView_);
}

void MUICircleContentView::layoutSubviews() {
    plat::View::layoutSubviews();
    activityView_->setCenter(bounds().center());
}

void MUICircleContentView::MUI_refreshControlScrollViewDraggedOffsetProgress(MUIRefreshControl&, double,
                                                                             double progress) {
    if (progress_ == progress) return;
    progress_ = progress;
    setNeedsDisplay();
}

void MUICircleContentView::MUI_refreshControlWillTriggerRefresh(MUIRefreshControl&) {
    state_ = 1;
    showActivityIndicatorView(true);
}

void MUICircleContentView::MUI_refreshControlWillFinishRefresh(MUIRefreshControl&) {
    state_ = 2;
    showActivityIndicatorView(false);
}

void MUICircleContentView::showActivityIndicatorView(bool show) {
    if (show) {
        if (!activityView_->isAnimating()) activityView_->startAnimating();
        activityView_->setHidden(false);
    } else {
        if (activityView_->isAnimating()) activityView_->stopAnimating();
        activityView_->setHidden(true);
    }
    activityView_->setCenter(bounds().center());
    setNeedsDisplay();
}

void MUICircleContentView::drawRect(const plat::Rect&) {
    auto* ctxp = plat::GraphicsContext::current();
    if (!ctxp) return;
    auto& ctx = *ctxp;
    ctx.setLineWidth(2);
    ctx.setLineCap(plat::GraphicsContext::LineCap::Round);
    ctx.setStrokeColor(state_ == 1 ? plat::Color::clear() : tint_);
    const plat::Point c = bounds().center();
    const double radius = contentSize_.width * 0.5 - 3;
    ctx.beginPath();
    ctx.addArc(c.x, c.y, radius, -M_PI / 2, progress_ * 2 * M_PI - M_PI / 2, true);
    ctx.strokePath();
}

// MUILoadMoreContentView --------------------------------------------------------------------------

MUILoadMoreContentView::MUILoadMoreContentView() : plat::View(plat::Rect()) { setUp(); }
MUILoadMoreContentView::MUILoadMoreContentView(const plat::Rect& frame) : plat::View(frame) { setUp(); }

MUILoadMoreContentView::~MUILoadMoreContentView() {
    if (messageLabel_ && kvoController_) messageLabel_->removeObserver(kvoController_);
}

void MUILoadMoreContentView::setUp() {
    setBackgroundColor(plat::Color::clear());
    activityView_ = std::make_shared<plat::ActivityIndicatorView>(plat::ActivityIndicatorViewStyle::Gray);
    activityView_->setHidden(true);
    addSubview(activityView_);
}

std::shared_ptr<plat::Label> MUILoadMoreContentView::messageLabel() {
    if (messageLabel_) return messageLabel_;
    messageLabel_ = std::make_shared<plat::Label>(plat::Rect());
    messageLabel_->setFont(plat::Font::systemFontOfSize(14));
    messageLabel_->setBackgroundColor(plat::Color::clear());
    messageLabel_->setTextColor(plat::Color::gray());
    std::weak_ptr<plat::View> weakLabel = messageLabel_;
    kvoController_ = messageLabel_->addObserver("text", [weakLabel](const plat::Value&) {
        auto label = weakLabel.lock();
        if (!label) return;
        label->sizeToFit();
        if (auto parent = label->superview()) label->setCenter(parent->bounds().center());
    });
    addSubview(messageLabel_);
    return messageLabel_;
}

void MUILoadMoreContentView::MUI_refreshControlScrollViewDraggedOffsetProgress(MUIRefreshControl&, double,
                                                                               double progress) {
    const char* key = nullptr;
    if (loadMoreFlag_ == 1)
        key = "MUILoadMoreContentView_NoMoreData";
    else if (loadMoreFlag_ == 0)
        key = progress < 1 ? "MUILoadMoreContentView_PullToLoadMore" : "MUILoadMoreContentView_RleaseToRefresh";
    if (key) messageLabel()->setText(MUIPullRefreshViewUtil::localizedStringForKey(key));
}

void MUILoadMoreContentView::showActivityIndicatorView(bool show) {
    if (show) {
        if (!activityView_->isAnimating()) activityView_->startAnimating();
        if (messageLabel_) messageLabel_->setHidden(true);
        activityView_->setHidden(false);
    } else {
        if (activityView_->isAnimating()) activityView_->stopAnimating();
        if (messageLabel_) messageLabel_->setHidden(false);
        activityView_->setHidden(true);
    }
    activityView_->setCenter(bounds().center());
    setNeedsDisplay();
}

// MUIPullRefreshViewUtil --------------------------------------------------------------------------

std::shared_ptr<plat::Bundle> MUIPullRefreshViewUtil::resourceBundle() {
    return mui_widgetResourceBundle("MUIPullRefreshViewBundle");
}

std::string MUIPullRefreshViewUtil::localizedStringForKey(std::string_view key) {
    return MUPI18nManager::localizedStringWithKey(key, resourceBundle());
}

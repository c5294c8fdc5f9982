#pragma once
// The pull-down refresh and pull-up load-more control of list screens. It sits
// inside a scroll view, watches its offset, content size and pan state, arms
// when the user pulls past `threshold`, holds the scroll view open by `height`
// while the screen loads and runs its handler; the screen ends it from code.
// What it shows is a replaceable content view (MUIRefreshControlContainView).

#include <functional>
#include <memory>
#include <optional>

#include "plat/ActivityIndicatorView.h"
#include "plat/AttributedString.h"
#include "plat/Bundle.h"
#include "plat/Control.h"
#include "plat/GestureRecognizer.h"
#include "plat/Label.h"
#include "plat/ScrollView.h"

class MUIRefreshControl;

/// What a content view of the control may implement; every method is optional
/// (a view reports which it implements through `implements...`).
class MUIRefreshControlContainViewDelegate {
public:
    virtual ~MUIRefreshControlContainViewDelegate() = default;
    virtual bool implementsDraggedOffsetProgress() const { return false; }
    virtual bool implementsWillTriggerRefresh() const { return false; }
    virtual bool implementsWillFinishRefresh() const { return false; }
    virtual bool implementsCanTriggered() const { return false; }
    virtual void MUI_refreshControlScrollViewDraggedOffsetProgress(MUIRefreshControl& control, double offset,
                                                                   double progress) {}
    virtual bool MUI_refreshControlCanTriggered(MUIRefreshControl& control) { return true; }
    virtual void MUI_refreshControlWillTriggerRefresh(MUIRefreshControl& control) {}
    virtual void MUI_refreshControlWillFinishRefresh(MUIRefreshControl& control) {}
};

class MUIRefreshControl : public plat::Control {
public:
    static constexpr double kDefaultThreshold = 50;
    static constexpr double kDefaultHeight = 50;
    static constexpr double kTriggerAnimationDuration = 0.2;
    static constexpr double kEndDelay = 0.1;
    static constexpr double kLoadMoreRestoreDelay = 0.03;
    static constexpr unsigned kAnimationOptions = 6;  // allow user interaction, begin from the current state

    MUIRefreshControl() : MUIRefreshControl(kDefaultThreshold, kDefaultHeight) {}
    MUIRefreshControl(double threshold, double height);
    /// The plain initialiser: threshold 50, height 50, a circle content view.
    static std::shared_ptr<MUIRefreshControl> init();
    static std::shared_ptr<MUIRefreshControl> initWithThreshold(double threshold, double height);
    std::string className() const override { return "MUIRefreshControl"; }

    std::shared_ptr<plat::ScrollView> scrollView() const { return scrollView_.lock(); }
    bool isRefreshing() const { return refreshing_; }
    int refreshState() const { return state_; }
    /// Reports the pull progress to the handler and the content view, then stores the state.
    void setRefreshState(int state);
    int position() const { return position_; }
    void setPosition(int p) { position_ = p; }
    double threshold() const { return threshold_; }
    void setThreshold(double t) { threshold_ = t; }
    double height() const { return height_; }
    void setHeight(double h) { height_ = h; }
    double originalContentInsetY() const { return originalContentInsetY_; }
    void setOriginalContentInsetY(double v) { originalContentInsetY_ = v; }
    double originalContentInsetBottom() const { return originalContentInsetBottom_; }
    void setOriginalContentInsetBottom(double v) { originalContentInsetBottom_ = v; }
    /// Not greater than 0 reads (and stores) the single-precision 0.3.
    double disappearingTimeInterval();
    void setDisappearingTimeInterval(double t) { disappearingTimeInterval_ = t; }
    std::shared_ptr<plat::View> containView() const { return containView_; }
    /// Refuses (and keeps the old one) a view that is not a content view.
    void setContainView(const std::shared_ptr<plat::View>& view);
    std::function<void(MUIRefreshControl&)> refreshActionHandler() const { return refreshActionHandler_; }
    void setRefreshActionHandler(std::function<void(MUIRefreshControl&)> h) { refreshActionHandler_ = std::move(h); }
    std::function<void(double)> draggedProgressHandler() const { return draggedProgressHandler_; }
    void setDraggedProgressHandler(std::function<void(double)> h) { draggedProgressHandler_ = std::move(h); }
    bool isTrigged() const { return isTrigged_; }
    std::shared_ptr<plat::PanGestureRecognizer> backUpPan() const { return backUpPan_; }
    std::optional<plat::Color> refreshTintColor() const { return tint_; }
    void setRefreshTintColor(std::optional<plat::Color> c) { tint_ = c; }
    const std::optional<plat::AttributedString>& attributedTitle() const { return attributedTitle_; }
    void setAttributedTitle(std::optional<plat::AttributedString> t) { attributedTitle_ = std::move(t); }
    long triggerMode() const { return triggerMode_; }
    void setTriggerMode(long m) { triggerMode_ = m; }

    void beginRefreshing();
    void endRefreshing();

    void setFrame(const plat::Rect& frame) override;
    void willMoveToSuperview(plat::View* newSuperview) override;

private:
    void startObserving();
    void stopObserving();
    void observedChange(const char* keyPath, const plat::Value& value);
    void offsetChanged(plat::Point offset);
    void panStateChanged();
    void placeAtBottom();
    void trigger();
    void runClosingAnimation();
    double pulledDistance() const;
    MUIRefreshControlContainViewDelegate* content() const;

    std::weak_ptr<plat::ScrollView> scrollView_;
    bool refreshing_ = false;
    int state_ = 0;
    int position_ = 0;
    double threshold_;
    double height_;
    double originalContentInsetY_ = 0;
    double originalContentInsetBottom_ = 0;
    double disappearingTimeInterval_ = 0;
    std::shared_ptr<plat::View> containView_;
    std::function<void(MUIRefreshControl&)> refreshActionHandler_;
    std::function<void(double)> draggedProgressHandler_;
    bool isTrigged_ = false;
    std::shared_ptr<plat::PanGestureRecognizer> backUpPan_;
    std::optional<plat::Color> tint_;
    std::optional<plat::AttributedString> attributedTitle_;
    long triggerMode_ = 0;
    // Which optional methods the content view implements, one bit each.
    struct ImplementProtocolFlags {
        unsigned delegateScrollViewDraggedOffsetProgress : 1;
        unsigned delegateWillTriggerRefresh : 1;
        unsigned delegateWillFinishRefresh : 1;
        unsigned delegateCanTriggered : 1;
    } implementProtocolFlags_{0, 0, 0, 0};
    std::weak_ptr<plat::ScrollView> observed_;
    int offsetToken_ = 0;
    int sizeToken_ = 0;
    int panToken_ = 0;
};

/// The pull-down control's content: an arc that grows with the pull progress, a spinner while refreshing.
class MUICircleContentView : public plat::View, public MUIRefreshControlContainViewDelegate {
public:
    MUICircleContentView();
    explicit MUICircleContentView(const plat::Rect& frame);
    std::string className() const override { return "MUICircleContentView"; }

    double progress() const { return progress_; }
    plat::Size contentSize() const { return contentSize_; }
    void setContentSize(plat::Size s) {
        contentSize_ = s;
        setNeedsDisplay();
    }
    plat::Color circleTintColor() const { return tint_; }
    void setCircleTintColor(const plat::Color& c) {
        tint_ = c;
        setNeedsDisplay();
    }
    int circleState() const { return state_; }
    std::shared_ptr<plat::ActivityIndicatorView> activityView() const { return activityView_; }
    void showActivityIndicatorView(bool show);

    bool implementsDraggedOffsetProgress() const override { return true; }
    bool implementsWillTriggerRefresh() const override { return true; }
    bool implementsWillFinishRefresh() const override { return true; }
    void MUI_refreshControlScrollViewDraggedOffsetProgress(MUIRefreshControl& control, double offset,
                                                           double progress) override;
    void MUI_refreshControlWillTriggerRefresh(MUIRefreshControl& control) override;
    void MUI_refreshControlWillFinishRefresh(MUIRefreshControl& control) override;

    bool drawsContent() const override { return true; }
    void drawRect(const plat::Rect& rect) override;
    void layoutSubviews() override;

private:
    void setUp();
    double progress_ = 0;
    plat::Size contentSize_;
    plat::Color tint_;
    int state_ = 0;
    std::shared_ptr<plat::ActivityIndicatorView> activityView_;
};

/// The load-more control's content: one centred text line (pull, release, no more data) and a spinner.
class MUILoadMoreContentView : public plat::View, public MUIRefreshControlContainViewDelegate {
public:
    MUILoadMoreContentView();
    explicit MUILoadMoreContentView(const plat::Rect& frame);
    ~MUILoadMoreContentView() override;
    std::string className() const override { return "MUILoadMoreContentView"; }

    long loadMoreFlag() const { return loadMoreFlag_; }
    void setLoadMoreFlag(long f) { loadMoreFlag_ = f; }
    /// Made on first use.
    std::shared_ptr<plat::Label> messageLabel();
    std::shared_ptr<plat::ActivityIndicatorView> activityView() const { return activityView_; }
    /// The observation that keeps the label sized and centred (0 before the label exists).
    int kvoController() const { return kvoController_; }
    void showActivityIndicatorView(bool show);

    bool implementsDraggedOffsetProgress() const override { return true; }
    bool implementsWillTriggerRefresh() const override { return true; }
    bool implementsWillFinishRefresh() const override { return true; }
    bool implementsCanTriggered() const override { return true; }
    void MUI_refreshControlScrollViewDraggedOffsetProgress(MUIRefreshControl& control, double offset,
                                                           double progress) override;
    bool MUI_refreshControlCanTriggered(MUIRefreshControl& control) override { return loadMoreFlag_ == 0; }
    void MUI_refreshControlWillTriggerRefresh(MUIRefreshControl& control) override { showActivityIndicatorView(true); }
    void MUI_refreshControlWillFinishRefresh(MUIRefreshControl& control) override { showActivityIndicatorView(false); }

private:
    void setUp();
    long loadMoreFlag_ = 0;
    std::shared_ptr<plat::Label> messageLabel_;
    int kvoController_ = 0;
    std::shared_ptr<plat::ActivityIndicatorView> activityView_;
};

/// The widget's resource bundle ("MUIPullRefreshViewBundle.bundle" in the application's bundle when present).
class MUIPullRefreshViewUtil {
public:
    static std::shared_ptr<plat::Bundle> resourceBundle();
    static std::string localizedStringForKey(std::string_view key);
};

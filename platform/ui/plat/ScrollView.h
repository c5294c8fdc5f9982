#pragma once
// A view whose bounds origin is a content offset over a larger content size.
// A pan recogniser drags the content (1:1, past the edges when it bounces);
// at the end of a drag the content pages, decelerates to a projected offset
// or settles back inside its range, telling the delegate on the way.
// Observers of "contentOffset" and "contentSize" hear every change.

#include "plat/GestureRecognizer.h"
#include "plat/View.h"

#include <memory>

namespace plat {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& sv) {}
    virtual void scrollViewWillBeginDragging(ScrollView& sv) {}
    virtual void scrollViewWillEndDragging(ScrollView& sv, Point velocity, Point& targetContentOffset) {}
    virtual void scrollViewDidEndDragging(ScrollView& sv, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& sv) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& sv) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& sv) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView& sv) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView& sv) {}
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& sv) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView& sv) {}
};

enum class ScrollViewKeyboardDismissMode { None = 0, OnDrag = 1, Interactive = 2 };

class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const Rect& frame);

    Size contentSize() const { return contentSize_; }
    /// The size, offset and inset setters may be refined by subclasses (text views keep rules of their own).
    virtual void setContentSize(Size s);
    Point contentOffset() const { return bounds().origin; }
    virtual void setContentOffset(Point p);
    /// Animated: the offset is applied at once and the delegate hears the end
    /// of the scrolling animation when the clock passes its duration.
    void setContentOffset(Point p, bool animated);
    EdgeInsets contentInset() const { return contentInset_; }
    virtual void setContentInset(EdgeInsets e);
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(EdgeInsets e) { indicatorInsets_ = e; }

    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool p) { paging_ = p; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e);
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool s) { showsVertical_ = s; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsHorizontal_ = s; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool s) { scrollsToTop_ = s; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool d) { directionalLock_ = d; }
    ScrollViewKeyboardDismissMode keyboardDismissMode() const { return keyboardDismissMode_; }
    void setKeyboardDismissMode(ScrollViewKeyboardDismissMode m) { keyboardDismissMode_ = m; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double r) { decelerationRate_ = r; }
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double s, bool animated = false);
    double minimumZoomScale() const { return minZoom_; }
    void setMinimumZoomScale(double s) { minZoom_ = s; }
    double maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(double s) { maxZoom_ = s; }

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ScrollViewDelegate>& d) { delegate_ = d; }
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer() const { return pan_; }

    /// The offsets the content rests between (insets included).
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    /// Scrolls the least amount that shows the rectangle (content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);
    /// What a tap on the status bar does.
    void scrollToTop();

    void drawContent(GraphicsContext& ctx) override;
    /// The pan does not begin across an axis the content cannot scroll along (so swipes there work).
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

protected:
    /// Called after every offset change (table and collection views lay out here).
    virtual void contentOffsetDidChange() {}

private:
    void handlePan(PanGestureRecognizer& pan);
    Point clampOffset(Point p) const;

    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets indicatorInsets_;
    bool paging_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool scrollsToTop_ = true;
    bool directionalLock_ = false;
    ScrollViewKeyboardDismissMode keyboardDismissMode_ = ScrollViewKeyboardDismissMode::None;
    double decelerationRate_ = 0.998;
    double zoomScale_ = 1;
    double minZoom_ = 1;
    double maxZoom_ = 1;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    int decelerationGeneration_ = 0;
    Point dragStartOffset_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
};

}  // namespace plat

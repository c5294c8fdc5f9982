#pragma once
// The drawn page of a web view: a view inside the web view's scroll view,
// as wide as the scroll view and as tall as the laid-out page, so scrolling
// moves it. It lays the current page out on the layout pass after the page
// changes (a new page, or scripts changing its document model), after the
// width changes and after an image arrives; the renderer then draws the
// visible part. A tap on a link taps it through the web view (the delegate
// decides as for any link tap). Its visible text is offered block by block
// to the test driver and to screen reports.
//
// Main thread only, like views.

#include <cstdint>
#include <memory>

#include "plat/View.h"
#include "plat/WebPageLayout.h"

namespace plat {

class ScrollView;
class WebView;

class WebContentView : public View {
public:
    /// A view showing `webView`'s pages, added to `scrollView` (which it
    /// sizes to the page). It observes the web view's content.
    static std::shared_ptr<WebContentView> make(const std::shared_ptr<WebView>& webView,
                                                const std::shared_ptr<ScrollView>& scrollView,
                                                WebPageLayoutLimits limits = {});
    WebContentView(const Rect& frame, const std::shared_ptr<WebView>& webView,
                   const std::shared_ptr<ScrollView>& scrollView, WebPageLayoutLimits limits);

    std::string className() const override { return "WebContentView"; }

    /// Lays the page out now when it is due (layoutSubviews does the same).
    void layoutPage();
    /// Taps the page at `point` (this view's bounds space): a link there is
    /// tapped as WebView::tapLink does. False when no link is there.
    bool tapPage(Point point);
    /// The laid-out page (for measuring and drawing outside a window).
    const WebPageLayout& pageLayout() const { return *layout_; }
    /// Images the page asked for that have not arrived yet.
    std::size_t pendingImageCount() const { return layout_->pendingImageCount(); }

    void layoutSubviews() override;
    void drawContent(GraphicsContext& ctx) override;
    std::vector<ViewTextBlock> visibleTextBlocks() const override;

private:
    Rect visibleRect() const;
    void requestImage(const std::string& url);

    std::weak_ptr<WebView> webView_;
    std::weak_ptr<ScrollView> scrollView_;
    WebPageLayoutLimits limits_;
    std::unique_ptr<WebPageLayout> layout_;
    std::uint64_t pageId_ = 0;
    std::uint64_t revision_ = 0;
    double width_ = -1;
    bool imagesChanged_ = false;
    std::uint64_t reportedPage_ = 0;
};

}  // namespace plat

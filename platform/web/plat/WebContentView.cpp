#include "plat/WebContentView.h"

#include <algorithm>

#include "plat/GestureRecognizer.h"
#include "plat/GraphicsContext.h"
#include "plat/ScrollView.h"
#include "plat/WebView.h"

namespace plat {

std::shared_ptr<WebContentView> WebContentView::make(const std::shared_ptr<WebView>& webView,
                                                     const std::shared_ptr<ScrollView>& scrollView,
                                                     WebPageLayoutLimits limits) {
    const Size size = scrollView->bounds().size;
    auto view = std::make_shared<WebContentView>(Rect(0, 0, size.width, 0), webView, scrollView, limits);
    view->setAutoresizingMask(Autoresizing::FlexibleWidth);
    scrollView->addSubview(view);
    std::weak_ptr<WebContentView> weak = view;
    webView->setContentObserver([weak] {
        if (auto self = weak.lock()) self->setNeedsLayout();
    });
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addAction([weak](GestureRecognizer& recognizer) {
        if (auto self = weak.lock(); self && recognizer.state() == GestureRecognizer::Recognized) {
            self->tapPage(recognizer.locationInView(self.get()));
        }
    });
    view->addGestureRecognizer(tap);
    view->setNeedsLayout();
    return view;
}

WebContentView::WebContentView(const Rect& frame, const std::shared_ptr<WebView>& webView,
                               const std::shared_ptr<ScrollView>& scrollView, WebPageLayoutLimits limits)
    : View(frame),
      webView_(webView),
      scrollView_(scrollView),
      limits_(limits),
      layout_(std::make_unique<WebPageLayout>(limits)) {}

void WebContentView::layoutSubviews() {
    View::layoutSubviews();
    layoutPage();
}

void WebContentView::requestImage(const std::string& url) {
    auto web = webView_.lock();
    if (!web) return;
    std::weak_ptr<WebContentView> weak = std::static_pointer_cast<WebContentView>(sharedView());
    const std::uint64_t pageId = web->currentPage()->identifier();
    WebPageLayout* layout = layout_.get();
    web->fetchSubresource(url, [weak, pageId, layout, url](Result<Data> bytes) {
        auto self = weak.lock();
        // An answer for a page no longer shown (its layout is gone) is dropped.
        if (!self || self->layout_.get() != layout || self->pageId_ != pageId) return;
        std::optional<Data> data;
        if (bytes) data = std::move(*bytes);
        if (self->layout_->setImage(url, data)) {
            self->imagesChanged_ = true;
            self->setNeedsLayout();
        }
    });
}

void WebContentView::layoutPage() {
    auto web = webView_.lock();
    auto scroll = scrollView_.lock();
    if (!web || !scroll) return;
    const auto& page = web->currentPage();
    const Size viewport = scroll->bounds().size;
    const bool newPage = page->identifier() != pageId_;
    const bool changed = newPage || page->document().revision() != revision_;
    if (changed) {
        if (newPage) {
            // A new page starts with no images and at its top.
            layout_ = std::make_unique<WebPageLayout>(limits_);
            pageId_ = page->identifier();
            std::weak_ptr<WebContentView> weak = std::static_pointer_cast<WebContentView>(sharedView());
            layout_->setImageRequestHandler([weak](const std::string& url) {
                if (auto self = weak.lock()) self->requestImage(url);
            });
            scroll->setContentOffset(scroll->minimumContentOffset());
        }
        revision_ = page->document().revision();
        layout_->layout(page->document().serialize(), viewport.width, viewport.height, page->baseURL());
    } else if (viewport.width != width_ || imagesChanged_) {
        layout_->relayout(viewport.width, viewport.height);
    } else {
        return;
    }
    width_ = viewport.width;
    imagesChanged_ = false;
    if (const auto& report = layout_->limitReport(); report && reportedPage_ != pageId_) {
        reportedPage_ = pageId_;
        web->reportPageProblem(*report);
    }
    // The page fills at least the visible area (the host's background shows where its boxes end).
    const EdgeInsets inset = scroll->contentInset();
    const double height = std::max(viewport.height - inset.top - inset.bottom, layout_->contentSize().height);
    setFrame(Rect(0, 0, viewport.width, height));
    scroll->setContentSize(Size(viewport.width, height));
    setNeedsDisplay();
}

Rect WebContentView::visibleRect() const {
    auto scroll = scrollView_.lock();
    if (!scroll) return bounds();
    return convertRectFromView(scroll->bounds(), scroll.get()).intersection(bounds());
}

void WebContentView::drawContent(GraphicsContext& ctx) {
    View::drawContent(ctx);
    const Rect visible = visibleRect();
    if (visible.isEmpty()) return;
    ctx.saveGState();
    ctx.clipToRect(visible);
    layout_->draw(ctx, visible);
    ctx.restoreGState();
}

std::vector<ViewTextBlock> WebContentView::visibleTextBlocks() const {
    const Rect visible = visibleRect();
    if (visible.isEmpty()) return {};
    return layout_->textBlocks(visible);
}

bool WebContentView::tapPage(Point point) {
    auto web = webView_.lock();
    if (!web) return false;
    auto link = layout_->linkAtPoint(point);
    if (!link) return false;
    // The drawn page was read from written-out markup, where addresses may come escaped: the link is found by
    // the address it leads to.
    auto target = web->currentPage()->resolve(*link);
    return target ? bool(web->tapLink(*target)) : bool(web->tapLink(*link));
}

}  // namespace plat

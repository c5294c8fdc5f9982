#pragma once
// A web page laid out and drawn: HTML and CSS laid out by litehtml over the
// platform's drawing (text through pango with the shipped fonts, boxes,
// borders, backgrounds and images through cairo), in points, one CSS pixel
// to one point.
//
// The layout takes markup, a width and the page's base address; it asks its
// owner for the images the page names (imageRequested) and is given them
// (setImage) as they arrive, after which the owner lays the page out again.
//
// Bounds: markup longer than the limit is cut there (what came before is
// laid out); a layout that runs past its time limit measures the rest of its
// text by estimate, so it ends soon. Either is told once per layout in
// limitReport(). Images wider or taller than the limit are never decoded.
//
// Main thread only (it uses the one text engine under its lock).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/Geometry.h"
#include "plat/View.h"

namespace plat {

class GraphicsContext;
class Image;
class WebDocumentContainer;

struct WebPageLayoutLimits {
    /// Wall time one layout may take before the rest of its text is estimated.
    double timeLimitSeconds = 2.0;
    /// Markup past this many bytes is not laid out.
    std::size_t maximumMarkupBytes = std::size_t(8) << 20;
    /// Images wider or taller than this (in pixels) are not drawn.
    int maximumImageDimension = 8192;
};

class WebPageLayout {
public:
    explicit WebPageLayout(WebPageLayoutLimits limits = {});
    ~WebPageLayout();
    WebPageLayout(const WebPageLayout&) = delete;
    WebPageLayout& operator=(const WebPageLayout&) = delete;

    /// Asked once for each image address (resolved) the page names.
    void setImageRequestHandler(std::function<void(const std::string& url)> handler);
    /// The bytes of an image asked for (none: it could not be loaded). Bytes
    /// that do not decode, or an image past the size limit, leave the image
    /// out. Answers whether the page shows a new image (a layout is due).
    bool setImage(const std::string& url, const std::optional<Data>& bytes);
    /// Images asked for and not yet given.
    std::size_t pendingImageCount() const;

    /// Lays out `markup` at `width` points; `baseURL` resolves its relative
    /// addresses (the page's base: its <base href> read against its address).
    /// `viewportHeight` is the visible height (media queries and the client
    /// area). Replaces the previous document.
    void layout(const std::string& markup, double width, double viewportHeight, const std::string& baseURL);
    /// Lays the current document out again at `width` (after images arrived or the width changed).
    void relayout(double width, double viewportHeight);
    bool hasDocument() const;
    /// The laid-out size (0 x 0 without a document).
    Size contentSize() const;
    /// Set when the last layout reached a limit: what happened, for one record.
    const std::optional<Error>& limitReport() const { return limitReport_; }

    /// Draws the part of the page within `clip` (page coordinates) with the
    /// page's origin at the context's origin.
    void draw(GraphicsContext& ctx, const Rect& clip);

    /// The href (as written) of the link at `point`, if a link is there.
    std::optional<std::string> linkAtPoint(Point point) const;
    /// The visible texts within `visible`, block by block in document order,
    /// with their frames in page coordinates; a link inside a longer block is
    /// listed after the block as well.
    std::vector<ViewTextBlock> textBlocks(const Rect& visible) const;

private:
    WebPageLayoutLimits limits_;
    std::unique_ptr<WebDocumentContainer> container_;
    std::optional<Error> limitReport_;
};

}  // namespace plat

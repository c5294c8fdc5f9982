#pragma once
// Draws a view tree (a window, or any view with its subviews) into a bitmap
// with cairo and pango: backgrounds, corner radii, borders, shadows, layer
// contents, images, texts and control parts, honouring alpha, hidden,
// clipping and transforms. A window also gets a plain status bar.
//
// Main thread only (it reads live views).

#include "plat/Error.h"
#include "plat/Image.h"
#include "plat/Layer.h"
#include "plat/View.h"

#include <memory>
#include <string>

namespace plat {

class GraphicsContext;
class Window;

class Renderer {
public:
    /// The view's bounds at `scale` pixels per point (0: the main screen's
    /// scale), after a layout pass. A window is drawn on an opaque black
    /// background with its status bar, like a screenshot.
    static std::shared_ptr<Image> renderView(View& view, double scale = 0);
    /// The key window (or the first visible one); null when there is none.
    static std::shared_ptr<Image> renderKeyWindow(double scale = 0);
    /// Writes the image as a PNG file.
    static Status writePNG(const Image& image, const std::string& path);
    /// Renders and writes in one go.
    static Status renderViewToPNG(View& view, const std::string& path, double scale = 0);

    /// Draws one layer and its sublayers; `ctx` is in the layer's superlayer space.
    static void drawLayer(GraphicsContext& ctx, Layer& layer);
    /// Draws the status bar band of a window (time text in the style's colour).
    static void drawStatusBar(GraphicsContext& ctx, const Rect& windowBounds);
};

}  // namespace plat

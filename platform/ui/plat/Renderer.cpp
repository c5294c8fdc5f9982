#include "plat/Renderer.h"

#include "plat/Application.h"
#include "plat/GraphicsContext.h"
#include "plat/PangoSupport.h"
#include "plat/Screen.h"
#include "plat/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>

namespace plat {

namespace {

void roundedPath(GraphicsContext& ctx, const Rect& r, double radius) {
    ctx.beginPath();
    if (radius > 0)
        ctx.addRoundedRect(r, radius);
    else
        ctx.addRect(r);
}

}  // namespace

void Renderer::drawLayer(GraphicsContext& ctx, Layer& layer) {
    if (layer.isHidden() || layer.opacity() <= 0) return;
    cairo_t* cr = ctx.cairo();
    ctx.saveGState();
    ctx.concat(layer.transformToSuperlayer());
    const Rect b = layer.bounds();
    const double radius = layer.cornerRadius();
    const bool group = layer.opacity() < 1;
    if (group) cairo_push_group(cr);

    if (layer.shadowOpacity() > 0 && layer.shadowColor()) {
        // A soft edge: a few widening translucent copies of the shape, offset.
        const Color c = *layer.shadowColor();
        const Size off = layer.shadowOffset();
        const int steps = std::max(1, static_cast<int>(layer.shadowRadius()));
        for (int i = steps; i >= 0; --i) {
            const double grow = layer.shadowRadius() * i / steps;
            ctx.setFillColor(c.withAlphaComponent(c.a * layer.shadowOpacity() / (steps + 1)));
            roundedPath(ctx, b.offsetBy(off.width, off.height).insetBy(-grow, -grow), radius + grow);
            ctx.fillPath();
        }
    }

    ctx.saveGState();
    if (layer.masksToBounds()) {
        roundedPath(ctx, b, radius);
        ctx.clip();
    }
    if (auto bg = layer.backgroundColor(); bg && !bg->isClear()) {
        ctx.setFillColor(*bg);
        roundedPath(ctx, b, radius);
        ctx.fillPath();
    }
    if (auto contents = layer.contents()) ctx.drawImage(*contents, b);
    layer.drawInContext(ctx);
    if (View* view = layer.delegateView()) {
        ctx.saveGState();
        view->drawContent(ctx);
        ctx.restoreGState();
    }
    // Sublayers by z position, keeping their order otherwise.
    auto subs = layer.sublayers();
    std::stable_sort(subs.begin(), subs.end(), [](auto& x, auto& y) { return x->zPosition() < y->zPosition(); });
    for (auto& s : subs) drawLayer(ctx, *s);
    if (layer.borderWidth() > 0 && layer.borderColor() && !layer.borderColor()->isClear()) {
        const double w = layer.borderWidth();
        ctx.setStrokeColor(*layer.borderColor());
        ctx.setLineWidth(w);
        roundedPath(ctx, b.insetBy(w / 2, w / 2), std::max(0.0, radius - w / 2));
        ctx.strokePath();
    }
    ctx.restoreGState();

    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, layer.opacity());
    }
    ctx.restoreGState();
}

void Renderer::drawStatusBar(GraphicsContext& ctx, const Rect& windowBounds) {
    auto& app = Application::shared();
    if (app.isStatusBarHidden()) return;
    const Color color = app.statusBarStyle() == StatusBarStyle::LightContent ? Color::white() : Color::black();
    const Rect band(0, 0, windowBounds.size.width, Screen::kStatusBarHeight);
    ctx.drawText("9:41", band.insetBy(0, 2), Font::boldSystemFontOfSize(12), color, TextAlignment::Center);
    // Signal dots on the left, battery on the right.
    ctx.setFillColor(color);
    for (int i = 0; i < 5; ++i) ctx.fillEllipseInRect(Rect(6 + i * 7, 7, 5.5, 5.5));
    ctx.setStrokeColor(color);
    ctx.setLineWidth(1);
    const double right = band.maxX() - 6;
    ctx.strokeRect(Rect(right - 24, 6.5, 22, 9));
    ctx.fillRect(Rect(right - 22.5, 8, 19, 6));
    ctx.fillRect(Rect(right - 1.5, 9, 1.5, 3));
}

std::shared_ptr<Image> Renderer::renderView(View& view, double scale) {
    if (scale <= 0) scale = Screen::mainScreen()->scale();
    view.layoutIfNeeded();
    const Rect b = view.bounds();
    auto* window = dynamic_cast<Window*>(&view);
    auto ctx = GraphicsContext::makeImageContext(b.size, window != nullptr, scale);
    // Draw the view in its own bounds space, with the bounds origin at the image's corner.
    ctx->saveGState();
    ctx->translate(-b.origin.x, -b.origin.y);
    ctx->concat(view.layer().transformToSuperlayer().inverted());
    drawLayer(*ctx, view.layer());
    ctx->restoreGState();
    if (window) drawStatusBar(*ctx, b);
    return ctx->makeImage();
}

std::shared_ptr<Image> Renderer::renderKeyWindow(double scale) {
    auto window = Application::shared().keyWindowOrFirstWindow();
    return window ? renderView(*window, scale) : nullptr;
}

Status Renderer::writePNG(const Image& image, const std::string& path) {
    auto png = image.pngData();
    if (!png) return Error::make("PlatRendererErrorDomain", 1, "the image could not be encoded as PNG");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Error::posix(errno, "open", path);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    out.close();
    if (!out) return Error::posix(errno, "write", path);
    return Status::success();
}

Status Renderer::renderViewToPNG(View& view, const std::string& path, double scale) {
    auto image = renderView(view, scale);
    if (!image) return Error::make("PlatRendererErrorDomain", 2, "nothing to render");
    return writePNG(*image, path);
}

}  // namespace plat

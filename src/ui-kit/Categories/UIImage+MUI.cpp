#include "ui-kit/Categories/UIImage+MUI.h"

#include <algorithm>

#include "plat/Screen.h"

namespace {
double screenScale() { return plat::Screen::mainScreen()->scale(); }

std::shared_ptr<plat::Image> copyOf(const plat::Image& image) {
    return plat::Image::imageWithBitmap(std::make_shared<plat::Bitmap>(image.bitmap()), image.scale(),
                                        image.imageOrientation());
}
}  // namespace

std::shared_ptr<plat::Image> mui_imageWithColor(const plat::Color& color, plat::Size size) {
    auto context = plat::GraphicsContext::makeImageContext(size, false, screenScale());
    context->setFillColor(color);
    context->fillRect({0, 0, size.width, size.height});
    return context->makeImage();
}

bool mui_hasAlpha(const plat::Image& image) {
    switch (image.alphaInfo()) {
        case plat::Image::AlphaInfo::PremultipliedLast:
        case plat::Image::AlphaInfo::PremultipliedFirst:
        case plat::Image::AlphaInfo::Last:
        case plat::Image::AlphaInfo::First: return true;
        default: return false;
    }
}

std::shared_ptr<plat::Image> mui_imageWithAlpha(const std::shared_ptr<plat::Image>& image) {
    if (!image || mui_hasAlpha(*image)) return image;
    const double w = image->pixelWidth(), h = image->pixelHeight();
    auto context = plat::GraphicsContext::makeImageContext({w, h}, false, 1);
    context->drawImage(*image, {0, 0, w, h});
    auto drawn = context->makeImage();
    return drawn ? plat::Image::imageWithBitmap(drawn->sharedBitmap(), image->scale()) : nullptr;
}

std::shared_ptr<plat::Image> mui_roundedCornerImage(const std::shared_ptr<plat::Image>& image, int cornerSize,
                                                    int borderSize) {
    auto withAlpha = mui_imageWithAlpha(image);
    if (!withAlpha) return nullptr;
    const double s = std::max(1.0, withAlpha->scale());
    const double w = withAlpha->size().width, h = withAlpha->size().height;
    auto context = plat::GraphicsContext::makeImageContext({s * w, s * h}, false, 1);
    context->beginPath();
    mui_addRoundedRectToPath({s * borderSize, s * borderSize, s * w - 2 * s * borderSize, s * h - 2 * s * borderSize},
                             *context, s * cornerSize, s * cornerSize);
    context->closePath();
    context->clip();
    context->drawImage(*withAlpha, {0, 0, s * w, s * h});
    auto drawn = context->makeImage();
    return drawn ? plat::Image::imageWithBitmap(drawn->sharedBitmap(), image->scale()) : nullptr;
}

void mui_addRoundedRectToPath(const plat::Rect& rect, plat::GraphicsContext& context, double ovalWidth,
                              double ovalHeight) {
    if (ovalWidth == 0 || ovalHeight == 0) {
        context.addRect(rect);
        return;
    }
    context.saveGState();
    context.translate(rect.minX(), rect.minY());
    context.scaleBy(ovalWidth, ovalHeight);
    const double fw = rect.size.width / ovalWidth;
    const double fh = rect.size.height / ovalHeight;
    context.moveTo(fw, fh / 2);
    context.addArcToPoint(fw, fh, fw / 2, fh, 1);
    context.addArcToPoint(0, fh, 0, fh / 2, 1);
    context.addArcToPoint(0, 0, fw / 2, 0, 1);
    context.addArcToPoint(fw, 0, fw, fh / 2, 1);
    context.closePath();
    context.restoreGState();
}

std::shared_ptr<plat::Image> mui_imageWithImage(const std::shared_ptr<plat::Image>& image, plat::Size size,
                                                const plat::Rect& rect) {
    if (!image) return nullptr;
    const bool retina = screenScale() == 2.0;
    auto context = plat::GraphicsContext::makeImageContext(size, retina, retina ? 2 : 1);
    context->drawImage(*image, rect);
    return context->makeImage();
}

std::shared_ptr<plat::Image> mui_imageWithImageScaledToFitToSize(const std::shared_ptr<plat::Image>& image,
                                                                 plat::Size size) {
    if (!image) return nullptr;
    const plat::Size is = image->size();
    if (is.width < size.width && is.height < size.height) return copyOf(*image);
    const double f = std::min(size.width / is.width, size.height / is.height);
    const plat::Size canvas{f * is.width, f * is.height};
    return mui_imageWithImage(image, canvas, {0, 0, canvas.width, canvas.height});
}

std::shared_ptr<plat::Image> mui_imageWithImageScaledToFillToSize(const std::shared_ptr<plat::Image>& image,
                                                                  plat::Size size) {
    if (!image) return nullptr;
    const plat::Size is = image->size();
    if (is.width < size.width && is.height < size.height) return copyOf(*image);
    const double wr = size.width / is.width, hr = size.height / is.height;
    const double f = std::max(wr, hr);
    const double w = f * is.width, h = f * is.height;
    const plat::Rect rect =
        wr > hr ? plat::Rect{0, (size.height - h) / 2, w, h} : plat::Rect{(size.width - w) / 2, 0, w, h};
    return mui_imageWithImage(image, size, rect);
}

std::shared_ptr<plat::Image> mui_imageWithSize(const std::shared_ptr<plat::Image>& image, plat::Size size) {
    if (!image) return nullptr;
    const double scale = screenScale() > 1 ? screenScale() : 1;
    auto context = plat::GraphicsContext::makeImageContext(size, false, scale);
    context->drawImage(*image, {1, 1, size.width - 2, size.height - 2});
    return context->makeImage();
}

#pragma once
// Image operations: one-colour images, alpha, rounded corners and resizing.
// Main thread (they draw at the main screen's scale).

#include <memory>

#include "plat/Color.h"
#include "plat/Geometry.h"
#include "plat/GraphicsContext.h"
#include "plat/Image.h"

// RoundCorner ----------------------------------------------------------------------
/// An image of `size` filled with `color` (not opaque, at the main screen's scale).
std::shared_ptr<plat::Image> mui_imageWithColor(const plat::Color& color, plat::Size size);
/// Whether the bitmap has an alpha channel.
bool mui_hasAlpha(const plat::Image& image);
/// The image itself when it has alpha, else a copy with alpha (same pixels, scale, orientation up).
std::shared_ptr<plat::Image> mui_imageWithAlpha(const std::shared_ptr<plat::Image>& image);
/// A copy with corners of `cornerSize` points, inset by `borderSize` points; outside is transparent.
std::shared_ptr<plat::Image> mui_roundedCornerImage(const std::shared_ptr<plat::Image>& image, int cornerSize,
                                                    int borderSize);
/// Adds a rectangle with corners of the oval's width and height to the context's path.
void mui_addRoundedRectToPath(const plat::Rect& rect, plat::GraphicsContext& context, double ovalWidth,
                              double ovalHeight);

// resize ---------------------------------------------------------------------------
/// `image` drawn into `rect` on a canvas of `size` (opaque at scale 2 on a scale-2 screen, else clear at scale 1).
std::shared_ptr<plat::Image> mui_imageWithImage(const std::shared_ptr<plat::Image>& image, plat::Size size,
                                                const plat::Rect& rect);
/// A copy when the image is smaller than `size` both ways; else scaled down to fit inside it.
std::shared_ptr<plat::Image> mui_imageWithImageScaledToFitToSize(const std::shared_ptr<plat::Image>& image,
                                                                 plat::Size size);
/// A copy when the image is smaller than `size` both ways; else scaled to fill it, centred, the overflow cut.
std::shared_ptr<plat::Image> mui_imageWithImageScaledToFillToSize(const std::shared_ptr<plat::Image>& image,
                                                                  plat::Size size);
/// The image drawn into a canvas of `size` leaving a transparent 1-point border.
std::shared_ptr<plat::Image> mui_imageWithSize(const std::shared_ptr<plat::Image>& image, plat::Size size);

#include "MUPFoundationUtils/UIImage+MUPHelper.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <filesystem>

#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/NSFileManager+MUPHelper.h"
#include "plat/Bundle.h"
#include "plat/GraphicsContext.h"
#include "plat/Screen.h"

namespace {

constexpr float kBaseQuality = 0.51f;

double screenScale() {
    const auto screen = plat::Screen::mainScreen();
    return screen ? screen->scale() : 1.0;
}

// The screen scale when it exceeds 1, else 1.
double bitmapScale() { return std::max(1.0, screenScale()); }

bool usable(const MUPImage& image) { return image && image->pixelWidth() > 0 && image->pixelHeight() > 0; }

// Draws into a fresh transparent context and answers its image.
template <class Draw>
MUPImage render(plat::Size size, double scale, Draw draw) {
    if (!(size.width > 0) || !(size.height > 0)) return nullptr;
    auto context = plat::GraphicsContext::makeImageContext(size, false, scale);
    if (!context || context->size().width <= 0) return nullptr;
    draw(*context);
    return context->makeImage();
}

std::optional<plat::Data> jpeg(const MUPImage& image, float quality) {
    if (!usable(image)) return std::nullopt;
    return image->jpegData(quality);
}

MUPImage decodeJpeg(const std::optional<plat::Data>& data) {
    return data ? plat::Image::imageWithData(*data) : nullptr;
}

// The image and quality a scene encodes.
struct JpegPlan {
    MUPImage image;
    float quality = kBaseQuality;
};

float longSide(const MUPImage& image) {
    const auto s = image->size();
    return static_cast<float>(std::max(s.width, s.height));
}

float shortSide(const MUPImage& image) {
    const auto s = image->size();
    return static_cast<float>(std::min(s.width, s.height));
}

JpegPlan squareAvatarPlan(const MUPImage& image, double side) {
    const auto s = image->size();
    const float r = static_cast<float>(s.width) * static_cast<float>(s.height) / static_cast<float>(side) /
                    static_cast<float>(side);
    return {mup_imageScaleToSize(image, {side, side}), mup_imageQualityForRatio(r)};
}

JpegPlan weiboOriginPlan(const MUPImage& image) {
    const auto s = image->size();
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    const float L = longSide(image), S = shortSide(image);
    if (L / S >= 4) return {image, w * h > 921600.0f ? 368640.0f / w / h : 0.4f};
    const float r = (L * L) / 960.0f / 960.0f;
    if (L >= 960) return {mup_imageScaleWithSameProportion(image, {960, 960}), mup_imageQualityForRatio(r)};
    return {image, mup_imageQualityForRatio(r)};
}

JpegPlan weiboThumbnailPlan(const MUPImage& image) {
    const auto s = image->size();
    const float L = longSide(image), S = shortSide(image);
    const float q = mup_imageQualityForRatio((L * L) / 200.0f / 200.0f);
    if (L / S >= 4) {
        const plat::Size piece =
            s.height >= s.width ? plat::Size{s.width, 3 * s.width} : plat::Size{3 * s.height, s.height};
        return {mup_imageScaleWithSameProportion(mup_imageScaleCut(image, piece), {198, 198}), q};
    }
    if (L >= 200) return {mup_imageScaleWithSameProportion(image, {200, 200}), q};
    return {image, q};
}

JpegPlan panoramaPlan(const MUPImage& image) {
    if (longSide(image) >= 2048) return {mup_imageScaleWithSameProportion(image, {2048, 2048}), kBaseQuality};
    return {image, kBaseQuality};
}

std::optional<JpegPlan> planForScene(const MUPImage& image, int scene) {
    if (!usable(image)) return std::nullopt;
    switch (scene) {
        case MUPImageSceneAvatarOrigin: return squareAvatarPlan(image, 640);
        case MUPImageSceneAvatarThumbnail: return squareAvatarPlan(image, 140);
        case MUPImageSceneWeiboAndIMOrigin: return weiboOriginPlan(image);
        case MUPImageSceneWeiboAndIMThumbnail: return weiboThumbnailPlan(image);
        case MUPImageScenePanorama: return panoramaPlan(image);
        default: return std::nullopt;
    }
}

std::optional<plat::Data> sceneData(const MUPImage& image, int scene) {
    const auto plan = planForScene(image, scene);
    if (!plan) return std::nullopt;
    return jpeg(plan->image, plan->quality);
}

// Avatars fall back to the given image when decoding fails; the other scenes answer nothing.
MUPImage sceneImage(const MUPImage& image, int scene) {
    auto decoded = decodeJpeg(sceneData(image, scene));
    const bool avatar = scene == MUPImageSceneAvatarOrigin || scene == MUPImageSceneAvatarThumbnail;
    return decoded || !avatar ? decoded : image;
}

cairo_operator_t cairoOperator(MUPBlendMode mode) {
    switch (mode) {
        case MUPBlendMode::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
        case MUPBlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
        case MUPBlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
        default: return CAIRO_OPERATOR_OVER;
    }
}

// Draws `image` over the whole context with a blend mode.
void drawBlended(plat::GraphicsContext& context, const plat::Image& image, const plat::Rect& rect, MUPBlendMode mode) {
    cairo_save(context.cairo());
    cairo_set_operator(context.cairo(), cairoOperator(mode));
    context.drawImage(image, rect);
    cairo_restore(context.cairo());
}

}  // namespace

float mup_imageQualityForRatio(float ratio) { return ratio < 1.0f ? std::sqrt(ratio) * kBaseQuality : kBaseQuality; }

// Loading ---------------------------------------------------------------------------

MUPImage mup_imageFileNamed(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    if (mup_isRetinaImageFileOnly(fileName)) {
        if (auto path = mup_imageFilePathByName(fileName, true)) {
            return mup_scaleImage(plat::Image::imageWithContentsOfFile(*path), 0.5f);
        }
        return nullptr;
    }
    auto path = mup_imageFilePathByName(fileName, false);
    if (!path) return nullptr;
    bool halve = false;
    if (screenScale() > 1) {
        auto retina = mup_imageFilePathByName(fileName, true);
        std::error_code ec;
        if (retina && std::filesystem::exists(*retina, ec)) {
            path = retina;
            halve = true;
        }
    }
    std::error_code ec;
    if (!std::filesystem::exists(*path, ec)) return nullptr;
    auto image = plat::Image::imageWithContentsOfFile(*path);
    return halve ? mup_scaleImage(image, 0.5f) : image;
}

MUPImage mup_imageWithFile(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    const auto screen = plat::Screen::mainScreen();
    const plat::Size bounds = screen ? screen->bounds().size : plat::Size{};
    std::string suffix;
    if (bounds.width == 320 && bounds.height == 568) {
        suffix = "-568h@2x";
    } else if (bounds.width == 320 && bounds.height == 480) {
        suffix = "@2x";
    }
    std::string chosen;
    if (suffix.empty() || fileName.find(suffix) == std::string::npos) {
        const auto name = std::filesystem::path(fileName);
        const std::string variant = name.stem().string() + suffix + name.extension().string();
        auto found = plat::Bundle::mainBundle()->pathForResource(variant);
        if (!found) found = plat::Bundle::mainBundle()->pathForResource(fileName);
        if (!found) return nullptr;
        chosen = *found;
    } else {
        chosen = fileName;
    }
    return plat::Image::imageWithContentsOfFile(chosen);
}

// Redrawing -------------------------------------------------------------------------

MUPImage mup_scaleImage(const MUPImage& image, float factor) {
    if (!usable(image)) return nullptr;
    const auto s = image->size();
    const plat::Size size{s.width * factor, s.height * factor};
    return render(size, bitmapScale(), [&](plat::GraphicsContext& c) {
        c.drawImage(*image, {0, 0, size.width, size.height});
    });
}

MUPImage mup_reSizeImage(const MUPImage& image, plat::Size size) {
    if (!usable(image)) return nullptr;
    return render(size, bitmapScale(), [&](plat::GraphicsContext& c) {
        c.drawImage(*image, {1, 1, size.width - 2, size.height - 2});
    });
}

MUPImage mup_imageScaleToSize(const MUPImage& image, plat::Size size) {
    if (!usable(image)) return nullptr;
    const double scale = screenScale() > 1 ? image->scale() : 1.0;
    return render(size, scale, [&](plat::GraphicsContext& c) { c.drawImage(*image, {0, 0, size.width, size.height}); });
}

MUPImage mup_imageScaleWithSameProportion(const MUPImage& image, plat::Size size) {
    if (!image) return nullptr;
    const auto s = image->size();
    if ((s.width == size.width && s.height == size.height) || s.width == 0 || s.height == 0) return image;
    const double factor = std::min(size.width / s.width, size.height / s.height);
    const plat::Size scaled{s.width * factor, s.height * factor};
    auto drawn = render(scaled, 1.0, [&](plat::GraphicsContext& c) {
        c.drawImage(*image, {0, 0, scaled.width, scaled.height});
    });
    return drawn ? drawn : image;
}

MUPImage mup_imageScaleCut(const MUPImage& image, plat::Size size) {
    if (!usable(image)) return image;
    const int w = static_cast<int>(std::lround(size.width));
    const int h = static_cast<int>(std::lround(size.height));
    if (image->pixelWidth() < w || image->pixelHeight() < h || w <= 0 || h <= 0) {
        MUPLogDebug(
            "In UIImage+MUPHelper '+ (UIImage *)imageScaleCut:(UIImage *)image size:(CGSize)targetSize' "
            "targetsize is larger than image !");
        return image;
    }
    auto piece = std::make_shared<plat::Bitmap>(w, h, image->hasAlpha());
    const auto& source = image->bitmap();
    for (int y = 0; y < h; ++y) {
        std::copy_n(source.data() + static_cast<std::size_t>(y) * source.width(), w,
                    piece->data() + static_cast<std::size_t>(y) * w);
    }
    return plat::Image::imageWithBitmap(std::move(piece), 1.0);
}

MUPImage mup_imageCompress(const MUPImage& image, std::size_t imageFileSize) {
    if (!usable(image)) return image;
    // Steps of 0.02 from 1.0, counted in whole steps so rounding never skips 0.
    for (int step = 50; step >= 0; --step) {
        const double quality = step * 0.02;
        auto data = image->jpegData(quality);
        if (data && data->size() <= imageFileSize) {
            if (auto decoded = decodeJpeg(image->jpegData(quality))) return decoded;
        }
    }
    MUPLogDebug(
        "In UIImage+MUPHelper '+(UIImage *)imageCompress1:(UIImage *)image imageFileSize:(NSInteger)"
        "targetFileBytes' could not compress to targetFileBytes!");
    return image;
}

MUPImage mup_rotateImage(const MUPImage& image, double angle) {
    if (!usable(image)) return nullptr;
    const double W = image->size().width * image->scale();
    const double H = image->size().height * image->scale();
    const double c = std::abs(std::cos(angle)), s = std::abs(std::sin(angle));
    const plat::Size box{W * c + H * s, W * s + H * c};
    return render(box, 1.0, [&](plat::GraphicsContext& g) {
        g.translate(box.width / 2, box.height / 2);
        g.rotate(angle);
        g.translate(-W / 2, -H / 2);
        g.drawImage(*image, {0, 0, W, H});
    });
}

// Colour ----------------------------------------------------------------------------

MUPImage mup_imageWithTintColor(const MUPImage& image, const std::optional<plat::Color>& color,
                                MUPBlendMode blendMode) {
    if (!color || !usable(image)) return image;
    const auto size = image->size();
    const plat::Rect all{0, 0, size.width, size.height};
    return render(size, screenScale(), [&](plat::GraphicsContext& c) {
        c.setFillColor(*color);
        c.fillRect(all);
        drawBlended(c, *image, all, blendMode);
        if (blendMode != MUPBlendMode::DestinationIn) drawBlended(c, *image, all, MUPBlendMode::DestinationIn);
    });
}

MUPImage mup_imageWithTintColor(const MUPImage& image, const std::optional<plat::Color>& color) {
    return mup_imageWithTintColor(image, color, MUPBlendMode::DestinationIn);
}

MUPImage mup_imageWithGradientTintColor(const MUPImage& image, const std::optional<plat::Color>& color) {
    return mup_imageWithTintColor(image, color, MUPBlendMode::Overlay);
}

MUPImage mup_imageWithColor(const plat::Color& color, plat::Size size) {
    return render(size, screenScale(), [&](plat::GraphicsContext& c) {
        c.setFillColor(color);
        c.fillRect({0, 0, size.width, size.height});
    });
}

MUPImage mup_stretchableImageWithCapInsets(const MUPImage& image, plat::EdgeInsets insets) {
    if (!image) return nullptr;
    if (insets.bottom == 0 && insets.right == 0) {
        const auto s = image->size();
        insets.bottom = s.height - insets.top - 1;
        insets.right = s.width - insets.left - 1;
    }
    return image->resizableImageWithCapInsets(insets, plat::Image::ResizingMode::Stretch);
}

MUPImage mup_imageWithColor(const MUPImage& image, const plat::Color& color, plat::Rect rect, double level) {
    if (!usable(image)) return image;
    const auto size = image->size();
    auto drawn = render(size, image->scale(), [&](plat::GraphicsContext& c) {
        c.drawImage(*image, {0, 0, size.width, size.height});
        cairo_save(c.cairo());
        cairo_set_operator(c.cairo(), CAIRO_OPERATOR_ATOP);
        c.setFillColor(color.withAlphaComponent(level));
        c.fillRect(rect);
        cairo_restore(c.cairo());
    });
    if (!drawn) return image;
    return plat::Image::imageWithBitmap(drawn->sharedBitmap(), image->scale(), image->imageOrientation());
}

// Scenes ----------------------------------------------------------------------------

MUPImage mup_scaleImageForScenes(const MUPImage& image, int scene) {
    if (scene < MUPImageSceneAvatarOrigin || scene > MUPImageScenePanorama) return image;
    return sceneImage(image, scene);
}

std::optional<plat::Data> mup_dataWithScaledImageForScenes(const MUPImage& image, int scene) {
    return sceneData(image, scene);
}

MUPImage mup_MUPImageCompressTypeAvatarOrigin(const MUPImage& image) {
    return sceneImage(image, MUPImageSceneAvatarOrigin);
}
std::optional<plat::Data> dataWithMUPImageCompressTypeAvatarOrigin(const MUPImage& image) {
    return sceneData(image, MUPImageSceneAvatarOrigin);
}
MUPImage mup_MUPImageCompressTypeAvatarThumbnail(const MUPImage& image) {
    return sceneImage(image, MUPImageSceneAvatarThumbnail);
}
std::optional<plat::Data> dataWithMUPImageCompressTypeAvatarThumbnail(const MUPImage& image) {
    return sceneData(image, MUPImageSceneAvatarThumbnail);
}
MUPImage mup_MUPImageCompressTypeWeiboAndIMOrigin(const MUPImage& image) {
    return sceneImage(image, MUPImageSceneWeiboAndIMOrigin);
}
std::optional<plat::Data> dataWithMUPImageCompressTypeWeiboAndIMOrigin(const MUPImage& image) {
    return sceneData(image, MUPImageSceneWeiboAndIMOrigin);
}
MUPImage mup_MUPImageCompressTypeWeiboAndIMThumbnail(const MUPImage& image) {
    return sceneImage(image, MUPImageSceneWeiboAndIMThumbnail);
}
std::optional<plat::Data> dataWithMUPImageCompressTypeWeiboAndIMThumbnail(const MUPImage& image) {
    return sceneData(image, MUPImageSceneWeiboAndIMThumbnail);
}
MUPImage mup_imageCompressForPanorama(const MUPImage& image) { return sceneImage(image, MUPImageScenePanorama); }
std::optional<plat::Data> mup_dataWithImageCompressForPanorama(const MUPImage& image) {
    return sceneData(image, MUPImageScenePanorama);
}

MUPImage mup_imageScaleForBlog(const MUPImage& image) {
    if (!usable(image)) return image;
    const auto s = image->size();
    const double L = std::max(s.width, s.height), S = std::min(s.width, s.height);
    if (s.width == 0 || s.height == 0 || L <= 240) return image;
    if (L / S <= 3) return mup_imageScaleWithSameProportion(image, {240, 240});
    return mup_imageScaleCut(mup_imageScaleWithSameProportion(image, {70, L * 70 / S}), {70, 240});
}

std::optional<plat::Data> dataWithImageScaleForBlog(const MUPImage& image) {
    return jpeg(mup_imageScaleForBlog(image), kBaseQuality);
}

MUPImage mup_imageCompressForLongImageWithEdgeSame(const MUPImage& image) {
    auto decoded = decodeJpeg(jpeg(image, kBaseQuality));
    return decoded ? decoded : image;
}

MUPImage mup_imageCompressForLongImageWithEdge66x198(const MUPImage& image) {
    if (!usable(image)) return image;
    const auto s = image->size();
    const float r = static_cast<float>(s.width) * static_cast<float>(s.height) / 66.0f / 198.0f;
    auto decoded = decodeJpeg(jpeg(mup_imageScaleToSize(image, {66, 198}), mup_imageQualityForRatio(r)));
    return decoded ? decoded : image;
}

MUPImage mup_imageMiddlePresent(const MUPImage& image, plat::Size size) {
    if (!image) return nullptr;
    const auto s = image->size();
    if (s.width < size.width / 2 && s.height < size.height / 2) return image;
    return mup_imageScaleWithSameProportion(image, size);
}

#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "plat/Color.h"
#include "plat/Data.h"
#include "plat/Geometry.h"
#include "plat/Image.h"

// Image helpers: loading with high-resolution variants, redrawing, tinting,
// cropping and rotating, and the JPEG recompression rules of each use of a
// picture. Each operation draws into an offscreen bitmap and answers a new
// image (or new JPEG data), never changing the image it is given.
//
// Sizes are in points unless pixels are named. The screen scale is read at
// call time. Thread safety: stateless; any thread.

using MUPImage = std::shared_ptr<plat::Image>;

// Blend modes of the tint operations (Porter-Duff and separable modes).
enum class MUPBlendMode { Normal, DestinationIn, Overlay, SourceAtop };

// Picture uses of the scene operations.
enum MUPImageScene : int {
    MUPImageSceneAvatarOrigin = 0,
    MUPImageSceneAvatarThumbnail = 1,
    MUPImageSceneWeiboAndIMOrigin = 2,
    MUPImageSceneWeiboAndIMThumbnail = 3,
    MUPImageScenePanorama = 4,
};

// The JPEG quality of a size ratio: sqrt(r) × 0.51 below 1, else 0.51 (single precision).
float mup_imageQualityForRatio(float ratio);

// Loading (resources of the main bundle) -------------------------------------
MUPImage mup_imageFileNamed(const std::string& fileName);
MUPImage mup_imageWithFile(const std::string& fileName);

// Redrawing -----------------------------------------------------------------
MUPImage mup_scaleImage(const MUPImage& image, float factor);
MUPImage mup_reSizeImage(const MUPImage& image, plat::Size size);
MUPImage mup_imageScaleToSize(const MUPImage& image, plat::Size size);
MUPImage mup_imageScaleWithSameProportion(const MUPImage& image, plat::Size size);
MUPImage mup_imageScaleCut(const MUPImage& image, plat::Size size);
MUPImage mup_imageCompress(const MUPImage& image, std::size_t imageFileSize);
MUPImage mup_rotateImage(const MUPImage& image, double angle);

// Colour ------------------------------------------------------------------------
MUPImage mup_imageWithTintColor(const MUPImage& image, const std::optional<plat::Color>& color, MUPBlendMode blendMode);
MUPImage mup_imageWithTintColor(const MUPImage& image, const std::optional<plat::Color>& color);
MUPImage mup_imageWithGradientTintColor(const MUPImage& image, const std::optional<plat::Color>& color);
MUPImage mup_imageWithColor(const plat::Color& color, plat::Size size);
MUPImage mup_stretchableImageWithCapInsets(const MUPImage& image, plat::EdgeInsets insets);
MUPImage mup_imageWithColor(const MUPImage& image, const plat::Color& color, plat::Rect rect, double level);

// Scenes ------------------------------------------------------------------------
MUPImage mup_scaleImageForScenes(const MUPImage& image, int scene);
std::optional<plat::Data> mup_dataWithScaledImageForScenes(const MUPImage& image, int scene);

MUPImage mup_MUPImageCompressTypeAvatarOrigin(const MUPImage& image);
std::optional<plat::Data> dataWithMUPImageCompressTypeAvatarOrigin(const MUPImage& image);
MUPImage mup_MUPImageCompressTypeAvatarThumbnail(const MUPImage& image);
std::optional<plat::Data> dataWithMUPImageCompressTypeAvatarThumbnail(const MUPImage& image);
MUPImage mup_MUPImageCompressTypeWeiboAndIMOrigin(const MUPImage& image);
std::optional<plat::Data> dataWithMUPImageCompressTypeWeiboAndIMOrigin(const MUPImage& image);
MUPImage mup_MUPImageCompressTypeWeiboAndIMThumbnail(const MUPImage& image);
std::optional<plat::Data> dataWithMUPImageCompressTypeWeiboAndIMThumbnail(const MUPImage& image);
MUPImage mup_imageCompressForPanorama(const MUPImage& image);
std::optional<plat::Data> mup_dataWithImageCompressForPanorama(const MUPImage& image);

MUPImage mup_imageScaleForBlog(const MUPImage& image);
std::optional<plat::Data> dataWithImageScaleForBlog(const MUPImage& image);
MUPImage mup_imageCompressForLongImageWithEdgeSame(const MUPImage& image);
MUPImage mup_imageCompressForLongImageWithEdge66x198(const MUPImage& image);
MUPImage mup_imageMiddlePresent(const MUPImage& image, plat::Size size);

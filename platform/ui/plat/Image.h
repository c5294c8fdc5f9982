#pragma once
// An immutable image: a bitmap with a scale (pixels per point), so its size is
// in points; optionally stretchable by cap insets, drawn as a template (tinted)
// or as it is, or a sequence of frames with a duration (animated images).
//
// Thread safety: images are immutable after creation and may be shared and
// drawn from any thread; the named-image cache is synchronised.

#include "plat/Bitmap.h"
#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/Geometry.h"
#include "plat/ImageCodec.h"
#include "plat/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class Bundle;

class Image : public Object {
public:
    enum class Orientation { Up = 0, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };
    enum class RenderingMode { Automatic = 0, AlwaysOriginal = 1, AlwaysTemplate = 2 };
    enum class ResizingMode { Tile = 0, Stretch = 1 };
    /// The platform's bitmap alpha layouts (values as the platform numbers them).
    enum class AlphaInfo {
        None = 0,
        PremultipliedLast = 1,
        PremultipliedFirst = 2,
        Last = 3,
        First = 4,
        NoneSkipLast = 5,
        NoneSkipFirst = 6,
        Only = 7
    };

    /// Decodes PNG, JPEG or GIF data (a GIF gives its first frame; see animatedImageWithData).
    static Result<std::shared_ptr<Image>> decode(const Data& data, double scale = 1.0);
    /// Null when the data is no image.
    static std::shared_ptr<Image> imageWithData(const Data& data, double scale = 1.0);
    /// Reads a file; the scale comes from an "@2x"/"@3x" suffix of the file name.
    static std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path);
    /// A named image of a folder: "name", "name.png", "name.jpg"... looked up as
    /// name@<screen scale>x first, then the other scales from high to low, then
    /// the plain name. Cached per folder and name.
    static std::shared_ptr<Image> imageNamed(const std::string& name, const std::string& directory);
    /// A named image of the application: the folder set with
    /// setDefaultImageDirectory, else the main bundle's resources.
    static std::shared_ptr<Image> imageNamed(const std::string& name);
    /// A named image of a bundle's resources.
    static std::shared_ptr<Image> imageNamed(const std::string& name, const Bundle& bundle);
    static void setDefaultImageDirectory(const std::string& directory);
    static std::string defaultImageDirectory();
    /// The scale preferred by imageNamed (the main screen's scale, 2 unless set).
    static void setPreferredScale(double scale);
    static double preferredScale();
    static void clearNamedCache();

    static std::shared_ptr<Image> imageWithBitmap(std::shared_ptr<const Bitmap> bitmap, double scale = 1.0,
                                                  Orientation orientation = Orientation::Up);
    /// All frames of a GIF (or the one frame of a still image) with the summed delays as duration.
    static std::shared_ptr<Image> animatedImageWithData(const Data& data, double scale = 1.0);
    static std::shared_ptr<Image> animatedImageWithImages(std::vector<std::shared_ptr<Image>> images, double duration);

    Size size() const;  ///< in points
    double scale() const { return scale_; }
    int pixelWidth() const { return bitmap_ ? bitmap_->width() : 0; }
    int pixelHeight() const { return bitmap_ ? bitmap_->height() : 0; }
    const Bitmap& bitmap() const { return *bitmap_; }
    std::shared_ptr<const Bitmap> sharedBitmap() const { return bitmap_; }
    Orientation imageOrientation() const { return orientation_; }
    bool hasAlpha() const { return bitmap_ && bitmap_->hasAlpha(); }
    AlphaInfo alphaInfo() const { return hasAlpha() ? AlphaInfo::PremultipliedFirst : AlphaInfo::NoneSkipFirst; }
    ImageFormat sourceFormat() const { return format_; }

    EdgeInsets capInsets() const { return capInsets_; }
    ResizingMode resizingMode() const { return resizingMode_; }
    std::shared_ptr<Image> resizableImageWithCapInsets(EdgeInsets insets, ResizingMode mode = ResizingMode::Tile) const;
    /// Caps of `left` and `top`; the right and bottom caps are what remains minus one point.
    std::shared_ptr<Image> stretchableImageWithLeftCapWidth(double leftCapWidth, double topCapHeight) const;
    int leftCapWidth() const { return static_cast<int>(capInsets_.left); }
    int topCapHeight() const { return static_cast<int>(capInsets_.top); }

    RenderingMode renderingMode() const { return renderingMode_; }
    std::shared_ptr<Image> imageWithRenderingMode(RenderingMode mode) const;

    /// Frames of an animated image (empty for a still one) and their total duration.
    const std::vector<std::shared_ptr<Image>>& images() const { return frames_; }
    double duration() const { return duration_; }

    /// Encoded forms; nullopt when encoding fails.
    std::optional<Data> pngData() const;
    std::optional<Data> jpegData(double quality) const;

    std::string description() const override;

    Image(std::shared_ptr<const Bitmap> bitmap, double scale);  ///< prefer the factories

private:
    std::shared_ptr<Image> copy() const;

    std::shared_ptr<const Bitmap> bitmap_;
    double scale_ = 1.0;
    Orientation orientation_ = Orientation::Up;
    ImageFormat format_ = ImageFormat::Unknown;
    EdgeInsets capInsets_;
    ResizingMode resizingMode_ = ResizingMode::Tile;
    RenderingMode renderingMode_ = RenderingMode::Automatic;
    std::vector<std::shared_ptr<Image>> frames_;
    double duration_ = 0;
};

/// The platform's free-function spellings.
inline std::optional<Data> imagePNGRepresentation(const std::shared_ptr<Image>& image) {
    return image ? image->pngData() : std::nullopt;
}
inline std::optional<Data> imageJPEGRepresentation(const std::shared_ptr<Image>& image, double quality) {
    return image ? image->jpegData(quality) : std::nullopt;
}

}  // namespace plat

#pragma once
// Decoding of PNG, JPEG and GIF (all frames) into bitmaps, and encoding of
// PNG and JPEG, over libpng, libjpeg and giflib. Pure functions: safe to call
// from any thread.

#include "plat/Bitmap.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

enum class ImageFormat { Unknown, PNG, JPEG, GIF };

struct DecodedImage {
    ImageFormat format = ImageFormat::Unknown;
    /// One frame for still images; every composed frame (full canvas) of a GIF.
    std::vector<std::shared_ptr<Bitmap>> frames;
    /// Per-frame delay in seconds as stored in the file (GIF only; 0 when absent).
    std::vector<double> delays;
    /// GIF loop count (0 = forever); 1 for still images.
    int loopCount = 1;
};

namespace ImageCodec {

/// Largest picture decoded, in pixels (width x height of a still image, of a GIF canvas or of any GIF frame).
/// Pictures come from servers and pages others control: the size in a header is checked before anything
/// is allocated for it.
inline constexpr std::uint64_t kMaxPixels = 40'000'000;
/// Largest decoded animation in bytes, all composed frames together.
inline constexpr std::uint64_t kMaxAnimationBytes = 256ull << 20;
/// Most scans a progressive JPEG may have (each scan is a full pass over the picture).
inline constexpr int kMaxJpegScans = 200;

/// The limits of one decoding (smaller ones for callers that want them, such as thumbnails or fuzzing).
struct Limits {
    std::uint64_t pixels = kMaxPixels;
    std::uint64_t animationBytes = kMaxAnimationBytes;
};

/// The format by its leading bytes.
ImageFormat sniff(const std::uint8_t* bytes, size_t size);

/// Decodes by sniffing; nullopt with `error` set when the data is not a valid image or passes the limits above.
std::optional<DecodedImage> decode(const std::vector<std::uint8_t>& data, std::string* error = nullptr,
                                   const Limits& limits = Limits());
std::optional<DecodedImage> decodePNG(const std::vector<std::uint8_t>& data, std::string* error = nullptr,
                                      const Limits& limits = Limits());
std::optional<DecodedImage> decodeJPEG(const std::vector<std::uint8_t>& data, std::string* error = nullptr,
                                       const Limits& limits = Limits());
std::optional<DecodedImage> decodeGIF(const std::vector<std::uint8_t>& data, std::string* error = nullptr,
                                      const Limits& limits = Limits());

/// PNG with alpha when the bitmap has alpha, RGB otherwise.
std::optional<std::vector<std::uint8_t>> encodePNG(const Bitmap& bitmap, std::string* error = nullptr);
/// Baseline JPEG; quality 0...1 like the platform (mapped to libjpeg's 0...100).
/// Transparent areas come out black (premultiplied colour).
std::optional<std::vector<std::uint8_t>> encodeJPEG(const Bitmap& bitmap, double quality, std::string* error = nullptr);

}  // namespace ImageCodec
}  // namespace plat

#include "plat/ImageCodec.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace plat::ImageCodec {

namespace {

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// ---- JPEG -------------------------------------------------------------------

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

struct JpegProgress {
    jpeg_progress_mgr pub;
    j_decompress_ptr info;
};

/// Stops progressive pictures whose scan count would make decoding take seconds.
void jpegProgress(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->is_decompressor && info->input_scan_number > kMaxJpegScans) {
        auto* err = reinterpret_cast<JpegErrorManager*>(info->err);
        std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(err->jump, 1);
    }
}

/// Decodes into `out` (resized inside). Kept free of objects with destructors
/// between setjmp and longjmp.
bool decodeJpegInto(const std::uint8_t* bytes, size_t size, std::uint64_t maxPixels, std::vector<std::uint8_t>* out,
                    int* width, int* height, char* message) {
    jpeg_decompress_struct info;
    JpegErrorManager err;
    JpegProgress progress;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.emit_message = jpegSilence;
    err.message[0] = 0;
    if (setjmp(err.jump)) {
        std::strncpy(message, err.message, JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // Working memory beyond the output: coefficient buffers of progressive pictures.
    info.mem->max_memory_to_use = static_cast<long>(maxPixels * 8);
    progress.pub.progress_monitor = jpegProgress;
    progress.info = &info;
    info.progress = &progress.pub;
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (static_cast<std::uint64_t>(info.image_width) * info.image_height > maxPixels) {
        std::snprintf(err.message, sizeof err.message, "picture too large (%ux%u)", info.image_width,
                      info.image_height);
        std::longjmp(err.jump, 1);
    }
    info.out_color_space = JCS_EXT_BGRA;  // memory order of native ARGB32 on little-endian machines
    jpeg_start_decompress(&info);
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    out->resize(static_cast<size_t>(*width) * static_cast<size_t>(*height) * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(*width) * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool encodeJpegInto(const std::uint8_t* bgrx, int width, int height, int quality, unsigned char** outBuf,
                    unsigned long* outSize, char* message) {
    jpeg_compress_struct info;
    JpegErrorManager err;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.emit_message = jpegSilence;
    if (setjmp(err.jump)) {
        std::strncpy(message, err.message, JMSG_LENGTH_MAX);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, outBuf, outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<std::uint8_t*>(bgrx) + static_cast<size_t>(info.next_scanline) * width * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// ---- GIF --------------------------------------------------------------------

struct GifReader {
    const std::uint8_t* data;
    size_t size;
    size_t pos;
};

int gifRead(GifFileType* gif, GifByteType* buf, int len) {
    auto* r = static_cast<GifReader*>(gif->UserData);
    const size_t n = std::min(static_cast<size_t>(len), r->size - r->pos);
    std::memcpy(buf, r->data + r->pos, n);
    r->pos += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* g) const {
        int e = 0;
        DGifCloseFile(g, &e);
    }
};

}  // namespace

ImageFormat sniff(const std::uint8_t* b, size_t n) {
    if (n >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFormat::PNG;
    if (n >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff) return ImageFormat::JPEG;
    if (n >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0)) return ImageFormat::GIF;
    return ImageFormat::Unknown;
}

std::optional<DecodedImage> decode(const std::vector<std::uint8_t>& data, std::string* error, const Limits& limits) {
    switch (sniff(data.data(), data.size())) {
        case ImageFormat::PNG: return decodePNG(data, error, limits);
        case ImageFormat::JPEG: return decodeJPEG(data, error, limits);
        case ImageFormat::GIF: return decodeGIF(data, error, limits);
        case ImageFormat::Unknown: break;
    }
    setError(error, data.empty() ? "empty image data" : "unrecognised image format");
    return std::nullopt;
}

std::optional<DecodedImage> decodePNG(const std::vector<std::uint8_t>& data, std::string* error, const Limits& limits) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        setError(error, std::string("PNG: ") + image.message);
        return std::nullopt;
    }
    // The simplified reader keeps libpng's own structure private, so its user limits cannot be set here:
    // the header's size is checked before the bitmap is allocated.
    if (static_cast<std::uint64_t>(image.width) * image.height > limits.pixels) {
        setError(error,
                 "PNG: picture too large (" + std::to_string(image.width) + "x" + std::to_string(image.height) + ")");
        png_image_free(&image);
        return std::nullopt;
    }
    const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_BGRA;
    auto bitmap = std::make_shared<Bitmap>(static_cast<int>(image.width), static_cast<int>(image.height), hasAlpha);
    if (!png_image_finish_read(&image, nullptr, bitmap->data(), bitmap->stride(), nullptr)) {
        setError(error, std::string("PNG: ") + image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    // Straight BGRA bytes -> premultiplied native ARGB.
    auto* px = bitmap->data();
    const size_t count = static_cast<size_t>(bitmap->width()) * bitmap->height();
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t v = px[i];
        px[i] = Bitmap::premultiply((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff, v >> 24);
    }
    DecodedImage out;
    out.format = ImageFormat::PNG;
    out.frames.push_back(std::move(bitmap));
    out.delays.push_back(0);
    return out;
}

std::optional<DecodedImage> decodeJPEG(const std::vector<std::uint8_t>& data, std::string* error,
                                       const Limits& limits) {
    std::vector<std::uint8_t> bgra;
    int w = 0, h = 0;
    char message[JMSG_LENGTH_MAX] = {0};
    if (!decodeJpegInto(data.data(), data.size(), limits.pixels, &bgra, &w, &h, message)) {
        setError(error, std::string("JPEG: ") + message);
        return std::nullopt;
    }
    auto bitmap = std::make_shared<Bitmap>(w, h, false);
    std::memcpy(bitmap->data(), bgra.data(), bgra.size());
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) bitmap->data()[i] |= 0xff000000u;
    DecodedImage out;
    out.format = ImageFormat::JPEG;
    out.frames.push_back(std::move(bitmap));
    out.delays.push_back(0);
    return out;
}

std::optional<DecodedImage> decodeGIF(const std::vector<std::uint8_t>& data, std::string* error, const Limits& limits) {
    GifReader reader{data.data(), data.size(), 0};
    int err = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, gifRead, &err));
    if (!gif) {
        setError(error, std::string("GIF: ") + GifErrorString(err));
        return std::nullopt;
    }
    auto fail = [&](std::string text) -> std::optional<DecodedImage> {
        setError(error, "GIF: " + std::move(text));
        return std::nullopt;
    };
    auto libraryError = [&] { return fail(gif->Error ? GifErrorString(gif->Error) : "truncated data"); };
    const int W = gif->SWidth, H = gif->SHeight;
    if (W <= 0 || H <= 0) return fail("empty canvas");
    const std::uint64_t canvasBytes = static_cast<std::uint64_t>(W) * static_cast<std::uint64_t>(H) * 4;
    if (static_cast<std::uint64_t>(W) * static_cast<std::uint64_t>(H) > limits.pixels)
        return fail("canvas too large (" + std::to_string(W) + "x" + std::to_string(H) + ")");

    DecodedImage out;
    out.format = ImageFormat::GIF;
    out.loopCount = 1;
    bool loopSeen = false;
    std::uint64_t keptBytes = 0;
    Bitmap canvas(W, H, true);
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    std::vector<GifPixelType> raster;
    // Records one by one (never the whole file at once): every frame's size is checked before its pixels
    // are read, and the composed frames stay within the animation budget.
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return libraryError();
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) return libraryError();
            bool netscape = false;
            if (ext && code == GRAPHICS_EXT_FUNC_CODE && ext[0] >= 4) {
                DGifExtensionToGCB(ext[0], ext + 1, &gcb);
            } else if (ext && code == APPLICATION_EXT_FUNC_CODE && ext[0] == 11 &&
                       std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0) {
                netscape = true;
            }
            while (ext) {
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) return libraryError();
                // Loop count from the NETSCAPE2.0 application extension's first sub-block.
                if (netscape && ext && ext[0] >= 3 && !loopSeen) {
                    out.loopCount = ext[2] | (ext[3] << 8);
                    loopSeen = true;
                }
                netscape = false;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return libraryError();
        const GifImageDesc d = gif->Image;
        if (d.Width <= 0 || d.Height <= 0) return fail("empty frame");
        const std::uint64_t framePixels = static_cast<std::uint64_t>(d.Width) * static_cast<std::uint64_t>(d.Height);
        if (framePixels > limits.pixels)
            return fail("frame too large (" + std::to_string(d.Width) + "x" + std::to_string(d.Height) + ")");
        raster.assign(static_cast<size_t>(framePixels), 0);
        if (d.Interlace) {
            static constexpr int offsets[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = offsets[pass]; y < d.Height; y += steps[pass])
                    if (DGifGetLine(gif.get(), raster.data() + static_cast<size_t>(y) * d.Width, d.Width) == GIF_ERROR)
                        return libraryError();
        } else {
            for (int y = 0; y < d.Height; ++y)
                if (DGifGetLine(gif.get(), raster.data() + static_cast<size_t>(y) * d.Width, d.Width) == GIF_ERROR)
                    return libraryError();
        }

        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        std::optional<Bitmap> before;
        if (gcb.DisposalMode == DISPOSE_PREVIOUS) before = canvas;
        bool changed = out.frames.empty();
        if (map) {
            for (int y = 0; y < d.Height; ++y) {
                const int cy = d.Top + y;
                if (cy < 0 || cy >= H) continue;
                for (int x = 0; x < d.Width; ++x) {
                    const int cx = d.Left + x;
                    if (cx < 0 || cx >= W) continue;
                    const int index = raster[static_cast<size_t>(y) * d.Width + x];
                    if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
                    const GifColorType& c = map->Colors[index];
                    const std::uint32_t v = Bitmap::premultiply(c.Red, c.Green, c.Blue, 255);
                    if (canvas.pixel(cx, cy) != v) {
                        canvas.setPixel(cx, cy, v);
                        changed = true;
                    }
                }
            }
        }
        // A frame that changes nothing shares the previous frame's bitmap.
        if (changed) {
            keptBytes += canvasBytes;
            if (keptBytes > limits.animationBytes)
                return fail("animation too large (more than " + std::to_string(limits.animationBytes >> 20) + " MB)");
            out.frames.push_back(std::make_shared<Bitmap>(canvas));
        } else {
            out.frames.push_back(out.frames.back());
        }
        out.delays.push_back(gcb.DelayTime / 100.0);
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, d.Top); y < std::min(H, d.Top + d.Height); ++y)
                for (int x = std::max(0, d.Left); x < std::min(W, d.Left + d.Width); ++x) canvas.setPixel(x, y, 0);
        } else if (before) {
            canvas = std::move(*before);
        }
        gcb = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
    if (out.frames.empty()) return fail("no frames");
    return out;
}

std::optional<std::vector<std::uint8_t>> encodePNG(const Bitmap& bitmap, std::string* error) {
    if (bitmap.width() == 0 || bitmap.height() == 0) {
        setError(error, "PNG: empty bitmap");
        return std::nullopt;
    }
    const bool alpha = bitmap.hasAlpha();
    const int channels = alpha ? 4 : 3;
    std::vector<std::uint8_t> rows(static_cast<size_t>(bitmap.width()) * bitmap.height() * channels);
    size_t o = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            std::uint8_t r, g, b, a;
            Bitmap::unpremultiply(bitmap.pixel(x, y), r, g, b, a);
            rows[o++] = r;
            rows[o++] = g;
            rows[o++] = b;
            if (alpha) rows[o++] = a;
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width());
    image.height = static_cast<png_uint_32>(bitmap.height());
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    image.flags |= PNG_IMAGE_FLAG_FAST;  // quick filtering and compression; screenshots are written often
    // One pass into a buffer of the largest size the data can take.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), 0, nullptr)) {
        setError(error, std::string("PNG: ") + image.message);
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

std::optional<std::vector<std::uint8_t>> encodeJPEG(const Bitmap& bitmap, double quality, std::string* error) {
    if (bitmap.width() == 0 || bitmap.height() == 0) {
        setError(error, "JPEG: empty bitmap");
        return std::nullopt;
    }
    const int q = static_cast<int>(std::clamp(quality, 0.0, 1.0) * 100.0 + 0.5);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {0};
    const bool ok = encodeJpegInto(reinterpret_cast<const std::uint8_t*>(bitmap.data()), bitmap.width(),
                                   bitmap.height(), std::max(1, q), &buf, &size, message);
    std::optional<std::vector<std::uint8_t>> out;
    if (ok && buf) out.emplace(buf, buf + size);
    std::free(buf);
    if (!ok) setError(error, std::string("JPEG: ") + message);
    return out;
}

}  // namespace plat::ImageCodec

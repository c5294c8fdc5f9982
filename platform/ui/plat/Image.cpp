#include "plat/Image.h"

#include "plat/Bundle.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace plat {

namespace {

constexpr const char* kImageErrorDomain = "PlatImageErrorDomain";

struct NamedCache {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<Image>> images;
    std::string defaultDirectory;
    double preferredScale = 2.0;
};

NamedCache& namedCache() {
    static NamedCache cache;
    return cache;
}

std::optional<Data> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// 2 for "icon@2x.png", 3 for "icon@3x", else 1.
double scaleFromFileName(const std::string& path) {
    const std::string stem = std::filesystem::path(path).stem().string();
    for (int s = 2; s <= 3; ++s) {
        const std::string suffix = "@" + std::to_string(s) + "x";
        if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
            return s;
    }
    return 1;
}

}  // namespace

Image::Image(std::shared_ptr<const Bitmap> bitmap, double scale)
    : bitmap_(std::move(bitmap)), scale_(scale > 0 ? scale : 1.0) {}

std::shared_ptr<Image> Image::copy() const { return std::make_shared<Image>(*this); }

Result<std::shared_ptr<Image>> Image::decode(const Data& data, double scale) {
    std::string error;
    auto decoded = ImageCodec::decode(data, &error);
    if (!decoded) return Error::make(kImageErrorDomain, 1, error);
    auto image = std::make_shared<Image>(decoded->frames.front(), scale);
    image->format_ = decoded->format;
    return image;
}

std::shared_ptr<Image> Image::imageWithData(const Data& data, double scale) {
    auto r = decode(data, scale);
    return r ? *r : nullptr;
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::string& path) {
    auto data = readFile(path);
    if (!data) return nullptr;
    return imageWithData(*data, scaleFromFileName(path));
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name, const std::string& directory) {
    if (name.empty() || directory.empty()) return nullptr;
    auto& cache = namedCache();
    double preferred;
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.images.find({directory, name}); it != cache.images.end()) return it->second;
        preferred = cache.preferredScale;
    }
    namespace fs = std::filesystem;
    const fs::path given(name);
    std::string stem = given.stem().string();
    std::vector<std::string> exts;
    if (given.has_extension()) {
        exts.push_back(given.extension().string());
    } else {
        stem = name;
        exts = {".png", ".jpg", ".jpeg", ".gif"};
    }
    const fs::path parent = fs::path(directory) / given.parent_path();
    std::vector<int> scales = {static_cast<int>(std::lround(preferred))};
    for (int s = 3; s >= 2; --s)
        if (s != scales.front()) scales.push_back(s);
    std::shared_ptr<Image> found;
    for (const auto& ext : exts) {
        for (int s : scales) {
            const fs::path p = parent / (stem + "@" + std::to_string(s) + "x" + ext);
            std::error_code ec;
            if (fs::is_regular_file(p, ec)) {
                found = imageWithContentsOfFile(p.string());
                if (found) break;
            }
        }
        if (!found) {
            const fs::path p = parent / (stem + ext);
            std::error_code ec;
            if (fs::is_regular_file(p, ec)) found = imageWithContentsOfFile(p.string());
        }
        if (found) break;
    }
    if (found) {
        std::lock_guard lock(cache.mutex);
        cache.images[{directory, name}] = found;
    }
    return found;
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name) {
    std::string dir = defaultImageDirectory();
    if (dir.empty()) {
        if (auto main = Bundle::mainBundle()) dir = main->resourcePath();
    }
    return imageNamed(name, dir);
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name, const Bundle& bundle) {
    return imageNamed(name, bundle.resourcePath());
}

void Image::setDefaultImageDirectory(const std::string& directory) {
    std::lock_guard lock(namedCache().mutex);
    namedCache().defaultDirectory = directory;
}

std::string Image::defaultImageDirectory() {
    std::lock_guard lock(namedCache().mutex);
    return namedCache().defaultDirectory;
}

void Image::setPreferredScale(double scale) {
    std::lock_guard lock(namedCache().mutex);
    namedCache().preferredScale = scale;
}

double Image::preferredScale() {
    std::lock_guard lock(namedCache().mutex);
    return namedCache().preferredScale;
}

void Image::clearNamedCache() {
    std::lock_guard lock(namedCache().mutex);
    namedCache().images.clear();
}

std::shared_ptr<Image> Image::imageWithBitmap(std::shared_ptr<const Bitmap> bitmap, double scale,
                                              Orientation orientation) {
    if (!bitmap) return nullptr;
    auto image = std::make_shared<Image>(std::move(bitmap), scale);
    image->orientation_ = orientation;
    return image;
}

std::shared_ptr<Image> Image::animatedImageWithData(const Data& data, double scale) {
    auto decoded = ImageCodec::decode(data);
    if (!decoded) return nullptr;
    std::vector<std::shared_ptr<Image>> frames;
    double total = 0;
    for (size_t i = 0; i < decoded->frames.size(); ++i) {
        auto f = std::make_shared<Image>(decoded->frames[i], scale);
        f->format_ = decoded->format;
        frames.push_back(std::move(f));
        total += decoded->delays[i];
    }
    if (frames.size() == 1) return frames.front();
    auto image = animatedImageWithImages(std::move(frames), total);
    image->format_ = decoded->format;
    return image;
}

std::shared_ptr<Image> Image::animatedImageWithImages(std::vector<std::shared_ptr<Image>> images, double duration) {
    if (images.empty() || !images.front()) return nullptr;
    auto image = images.front()->copy();
    image->frames_ = std::move(images);
    image->duration_ = duration;
    return image;
}

Size Image::size() const {
    if (!bitmap_) return {};
    Size s(bitmap_->width() / scale_, bitmap_->height() / scale_);
    switch (orientation_) {
        case Orientation::Left:
        case Orientation::Right:
        case Orientation::LeftMirrored:
        case Orientation::RightMirrored: return {s.height, s.width};
        default: return s;
    }
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(EdgeInsets insets, ResizingMode mode) const {
    auto image = copy();
    image->capInsets_ = insets;
    image->resizingMode_ = mode;
    return image;
}

std::shared_ptr<Image> Image::stretchableImageWithLeftCapWidth(double leftCapWidth, double topCapHeight) const {
    const Size s = size();
    EdgeInsets insets(topCapHeight, leftCapWidth, topCapHeight > 0 ? s.height - topCapHeight - 1 : 0,
                      leftCapWidth > 0 ? s.width - leftCapWidth - 1 : 0);
    return resizableImageWithCapInsets(insets, ResizingMode::Stretch);
}

std::shared_ptr<Image> Image::imageWithRenderingMode(RenderingMode mode) const {
    auto image = copy();
    image->renderingMode_ = mode;
    return image;
}

std::optional<Data> Image::pngData() const {
    if (!bitmap_) return std::nullopt;
    return ImageCodec::encodePNG(*bitmap_);
}

std::optional<Data> Image::jpegData(double quality) const {
    if (!bitmap_) return std::nullopt;
    return ImageCodec::encodeJPEG(*bitmap_, quality);
}

std::string Image::description() const {
    char buf[128];
    const Size s = size();
    std::snprintf(buf, sizeof buf, "<UIImage: %p>, {%s, %s}", static_cast<const void*>(this),
                  formatGeometryNumber(s.width).c_str(), formatGeometryNumber(s.height).c_str());
    return buf;
}

}  // namespace plat

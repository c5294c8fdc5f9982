#include "plat/ImageCache.h"

#include <algorithm>
#include <vector>

#include "plat/Date.h"
#include "plat/Digest.h"
#include "plat/FileManager.h"
#include "plat/Sandbox.h"

namespace plat {

namespace {
constexpr const char* kFolderName = "ImageCache";
constexpr std::size_t kMemoryCountLimit = 200;

std::size_t costOf(const Image& image) {
    return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4;
}

struct DiskFile {
    std::string path;
    std::uint64_t size = 0;
    double written = 0;  // seconds since 1970
};

std::vector<DiskFile> diskFiles(const std::string& folder) {
    std::vector<DiskFile> files;
    auto names = FileManager::contentsOfDirectory(folder);
    if (!names) return files;
    for (const auto& name : names.value()) {
        const std::string path = folder + "/" + name;
        auto attributes = FileManager::attributes(path);
        if (!attributes || attributes->type != FileAttributes::Type::Regular) continue;
        files.push_back({path, attributes->size, attributes->modificationDate.timeIntervalSince1970()});
    }
    return files;
}

bool isExpired(double written, double maxAge) { return Date::now().timeIntervalSince1970() - written > maxAge; }
}  // namespace

ImageCache::ImageCache(ImageDiskCacheLimits limits)
    : memory_("com.plat.imagecache", kMemoryCountLimit), limits_(limits) {}

ImageCache& ImageCache::sharedImageCache() {
    static ImageCache cache;
    return cache;
}

std::string ImageCache::diskCacheDirectory() { return Sandbox::cachesDirectory() + "/" + kFolderName; }

std::string ImageCache::diskCachePath(const std::string& key) {
    return diskCacheDirectory() + "/" + Digest::hexString(DigestAlgorithm::SHA256, dataFromString(key));
}

std::shared_ptr<Image> ImageCache::imageFromMemoryCache(const std::string& key) const {
    return std::dynamic_pointer_cast<Image>(memory_.objectForKey(key).asObject());
}

std::shared_ptr<Image> ImageCache::imageFromDiskCache(const std::string& key) {
    const std::string path = diskCachePath(key);
    auto attributes = FileManager::attributes(path);
    if (!attributes) return nullptr;
    if (isExpired(attributes->modificationDate.timeIntervalSince1970(), limits_.maxAge)) {
        std::lock_guard lock(diskMutex_);
        if (FileManager::remove(path).ok() && diskBytes_) *diskBytes_ -= std::min(*diskBytes_, attributes->size);
        return nullptr;
    }
    auto bytes = FileManager::readFile(path);
    if (!bytes.ok()) return nullptr;
    auto image = Image::imageWithData(bytes.value());
    if (image) memory_.setObject(Value(image), key, costOf(*image));
    return image;
}

bool ImageCache::diskImageExists(const std::string& key) const {
    const auto attributes = FileManager::attributes(diskCachePath(key));
    return attributes && !isExpired(attributes->modificationDate.timeIntervalSince1970(), limits_.maxAge);
}

std::shared_ptr<Image> ImageCache::imageFromCache(const std::string& key) {
    if (auto image = imageFromMemoryCache(key)) return image;
    return imageFromDiskCache(key);
}

void ImageCache::storeImage(const std::shared_ptr<Image>& image, const Data& data, const std::string& key) {
    if (!image) return;
    memory_.setObject(Value(image), key, costOf(*image));
    if (data.empty()) return;
    // A failed disk write only costs a later download; the memory copy stands.
    const std::string folder = diskCacheDirectory();
    if (!FileManager::createDirectory(folder).ok()) return;
    const std::string path = diskCachePath(key);
    std::lock_guard lock(diskMutex_);
    if (!diskBytes_ || countedDirectory_ != folder) {
        diskBytes_.reset();
        cleanDiskLocked();
    }
    const auto previous = FileManager::attributes(path);
    if (!FileManager::writeFile(path, data).ok()) return;
    *diskBytes_ += data.size();
    if (previous) *diskBytes_ -= std::min(*diskBytes_, previous->size);
    if (*diskBytes_ > limits_.maxSize) cleanDiskLocked();
}

void ImageCache::removeImageFromMemory(const std::string& key) { memory_.removeObjectForKey(key); }

void ImageCache::removeImage(const std::string& key) {
    memory_.removeObjectForKey(key);
    std::lock_guard lock(diskMutex_);
    const std::string path = diskCachePath(key);
    const auto attributes = FileManager::attributes(path);
    if (FileManager::remove(path).ok() && attributes && diskBytes_) {
        *diskBytes_ -= std::min(*diskBytes_, attributes->size);
    }
}

void ImageCache::clearMemory() { memory_.removeAllObjects(); }

void ImageCache::clearDisk() {
    std::lock_guard lock(diskMutex_);
    (void)FileManager::remove(diskCacheDirectory());
    diskBytes_.reset();
}

std::uint64_t ImageCache::cleanDisk() {
    std::lock_guard lock(diskMutex_);
    return cleanDiskLocked();
}

std::uint64_t ImageCache::cleanDiskLocked() {
    const std::string folder = diskCacheDirectory();
    auto files = diskFiles(folder);
    std::uint64_t total = 0;
    std::vector<DiskFile> kept;
    for (auto& file : files) {
        if (isExpired(file.written, limits_.maxAge) && FileManager::remove(file.path).ok()) continue;
        total += file.size;
        kept.push_back(std::move(file));
    }
    if (total > limits_.maxSize) {
        std::sort(kept.begin(), kept.end(), [](const DiskFile& a, const DiskFile& b) { return a.written < b.written; });
        for (const auto& file : kept) {
            if (total <= limits_.maxSize) break;
            if (FileManager::remove(file.path).ok()) total -= file.size;
        }
    }
    diskBytes_ = total;
    countedDirectory_ = folder;
    return total;
}

std::uint64_t ImageCache::diskSize() const {
    std::uint64_t total = 0;
    for (const auto& file : diskFiles(diskCacheDirectory())) total += file.size;
    return total;
}

}  // namespace plat

#include "ContentServiceSDK/CSImageCache.h"

#include "plat/Digest.h"
#include "plat/FileManager.h"
#include "plat/Sandbox.h"

namespace {
constexpr const char* kFolderName = "CSImageCache";
constexpr std::size_t kMemoryCountLimit = 200;

std::size_t costOf(const plat::Image& image) {
  return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4;
}
}  // namespace

CSImageCache::CSImageCache() : memory_("com.kxp.cs.imagecache", kMemoryCountLimit) {}

std::string CSImageCache::diskCacheDirectory() { return plat::Sandbox::cachesDirectory() + "/" + kFolderName; }

std::string CSImageCache::diskCachePath(const std::string& key) {
  return diskCacheDirectory() + "/" +
         plat::Digest::hexString(plat::DigestAlgorithm::SHA256, plat::dataFromString(key));
}

std::shared_ptr<plat::Image> CSImageCache::imageFromMemoryCache(const std::string& key) const {
  return std::dynamic_pointer_cast<plat::Image>(memory_.objectForKey(key).asObject());
}

std::shared_ptr<plat::Image> CSImageCache::imageFromDiskCache(const std::string& key) {
  auto bytes = plat::FileManager::readFile(diskCachePath(key));
  if (!bytes.ok()) return nullptr;
  auto image = plat::Image::imageWithData(bytes.value());
  if (image) memory_.setObject(plat::Value(image), key, costOf(*image));
  return image;
}

std::shared_ptr<plat::Image> CSImageCache::imageFromCache(const std::string& key) {
  if (auto image = imageFromMemoryCache(key)) return image;
  return imageFromDiskCache(key);
}

void CSImageCache::storeImage(const std::shared_ptr<plat::Image>& image, const plat::Data& data,
                              const std::string& key) {
  if (!image) return;
  memory_.setObject(plat::Value(image), key, costOf(*image));
  if (data.empty()) return;
  // A failed disk write only costs a later download; the memory copy stands.
  if (plat::FileManager::createDirectory(diskCacheDirectory()).ok()) {
    (void)plat::FileManager::writeFile(diskCachePath(key), data);
  }
}

void CSImageCache::removeImageFromMemory(const std::string& key) { memory_.removeObjectForKey(key); }

void CSImageCache::removeImage(const std::string& key) {
  memory_.removeObjectForKey(key);
  (void)plat::FileManager::remove(diskCachePath(key));
}

void CSImageCache::clearMemory() { memory_.removeAllObjects(); }

#pragma once
// The image cache of the content-service image loader: decoded images in
// memory and their encoded bytes on disk, both under the image's cache key
// (its address). Disk files live in the folder "CSImageCache" of the caches
// directory of the current sandbox home, named by the SHA-256 of the key, so
// no session or other query value appears in a file name.
//
// Thread safety: every member may be called from any thread; the memory part
// is the platform's synchronised cache and each disk file is written
// atomically.

#include <memory>
#include <string>

#include "plat/Data.h"
#include "plat/Image.h"
#include "plat/MemoryCache.h"

class CSImageCache {
 public:
  CSImageCache();

  std::shared_ptr<plat::Image> imageFromMemoryCache(const std::string& key) const;
  /// The image of the key's disk file (null when there is none or it no longer
  /// decodes); a hit is put into memory as well.
  std::shared_ptr<plat::Image> imageFromDiskCache(const std::string& key);
  /// Memory first, then disk.
  std::shared_ptr<plat::Image> imageFromCache(const std::string& key);

  /// Keeps `image` in memory and, when `data` is not empty, its bytes on disk.
  void storeImage(const std::shared_ptr<plat::Image>& image, const plat::Data& data, const std::string& key);
  void removeImageFromMemory(const std::string& key);
  /// Removes the key from memory and from disk.
  void removeImage(const std::string& key);
  void clearMemory();

  /// The folder of the disk files (in the current sandbox home).
  static std::string diskCacheDirectory();
  /// The disk file of a key.
  static std::string diskCachePath(const std::string& key);

 private:
  plat::MemoryCache memory_;
};

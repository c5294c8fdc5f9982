#pragma once
// The image cache of the content-service image loader: decoded images in
// memory and their encoded bytes on disk, both under the image's cache key
// (its address). Disk files live in the folder "CSImageCache" of the caches
// directory of the current sandbox home, named by the SHA-256 of the key, so
// no session or other query value appears in a file name.
//
// The disk part is bounded (CSImageDiskCacheLimits): a file older than the
// maximum age (by the time it was written) is expired, so a read of it misses
// and removes it; and when the files written pass the size cap, expired
// files go first and then the oldest, until the folder fits the cap again.
//
// Thread safety: every member may be called from any thread; the memory part
// is the platform's synchronised cache, each disk file is written atomically
// and the disk bookkeeping is guarded by a mutex.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/Data.h"
#include "plat/Image.h"
#include "plat/MemoryCache.h"

/// The bounds of the disk part.
struct CSImageDiskCacheLimits {
  static constexpr double kDefaultMaxAge = 7 * 24 * 3600.0;                   ///< one week
  static constexpr std::uint64_t kDefaultMaxSize = 100ull * 1024 * 1024;      ///< 100 MiB

  double maxAge = kDefaultMaxAge;           ///< seconds since a file was written
  std::uint64_t maxSize = kDefaultMaxSize;  ///< bytes of all files together
};

class CSImageCache {
 public:
  explicit CSImageCache(CSImageDiskCacheLimits limits = {});

  std::shared_ptr<plat::Image> imageFromMemoryCache(const std::string& key) const;
  /// The image of the key's disk file (null when there is none, it expired or
  /// it no longer decodes); a hit is put into memory as well.
  std::shared_ptr<plat::Image> imageFromDiskCache(const std::string& key);
  /// Memory first, then disk.
  std::shared_ptr<plat::Image> imageFromCache(const std::string& key);

  /// Keeps `image` in memory and, when `data` is not empty, its bytes on disk
  /// (then cleans the disk when the size cap is passed).
  void storeImage(const std::shared_ptr<plat::Image>& image, const plat::Data& data, const std::string& key);
  void removeImageFromMemory(const std::string& key);
  /// Removes the key from memory and from disk.
  void removeImage(const std::string& key);
  void clearMemory();

  /// Removes the expired disk files, then the oldest ones while the folder is
  /// above the size cap; answers the bytes left on disk.
  std::uint64_t cleanDisk();
  /// The bytes of all disk files.
  std::uint64_t diskSize() const;
  const CSImageDiskCacheLimits& limits() const { return limits_; }

  /// The folder of the disk files (in the current sandbox home).
  static std::string diskCacheDirectory();
  /// The disk file of a key.
  static std::string diskCachePath(const std::string& key);

 private:
  std::uint64_t cleanDiskLocked();

  plat::MemoryCache memory_;
  const CSImageDiskCacheLimits limits_;
  mutable std::mutex diskMutex_;            // guards the disk bookkeeping below
  std::optional<std::uint64_t> diskBytes_;  // known total of the folder; none until first counted
  std::string countedDirectory_;            // the folder diskBytes_ belongs to (the home may change)
};

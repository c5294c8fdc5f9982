#pragma once
// The process's image cache: decoded images in memory and their encoded
// bytes on disk, both under the image's cache key (normally its address).
// Disk files live in the folder "ImageCache" of the caches directory of the
// current sandbox home, named by the SHA-256 of the key, so no part of an
// address (a session or other query value) appears in a file name.
//
// The disk part is bounded (ImageDiskCacheLimits): a file older than the
// maximum age (by the time it was written) is expired, so a read of it misses
// and removes it; and when the files written pass the size cap, expired
// files go first and then the oldest, until the folder fits the cap again.
//
// `sharedImageCache()` is the one the image downloader and everything over it
// use; other instances (tests) share the same folder with their own limits.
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

namespace plat {

/// The bounds of the disk part.
struct ImageDiskCacheLimits {
    static constexpr double kDefaultMaxAge = 7 * 24 * 3600.0;               ///< one week
    static constexpr std::uint64_t kDefaultMaxSize = 100ull * 1024 * 1024;  ///< 100 MiB

    double maxAge = kDefaultMaxAge;           ///< seconds since a file was written
    std::uint64_t maxSize = kDefaultMaxSize;  ///< bytes of all files together
};

class ImageCache {
public:
    explicit ImageCache(ImageDiskCacheLimits limits = {});
    static ImageCache& sharedImageCache();

    std::shared_ptr<Image> imageFromMemoryCache(const std::string& key) const;
    /// The image of the key's disk file (null when there is none, it expired or
    /// it no longer decodes); a hit is put into memory as well.
    std::shared_ptr<Image> imageFromDiskCache(const std::string& key);
    /// Memory first, then disk.
    std::shared_ptr<Image> imageFromCache(const std::string& key);
    /// The key's disk file exists (and has not expired); reads nothing.
    bool diskImageExists(const std::string& key) const;

    /// Keeps `image` in memory and, when `data` is not empty, its bytes on disk
    /// (then cleans the disk when the size cap is passed).
    void storeImage(const std::shared_ptr<Image>& image, const Data& data, const std::string& key);
    void removeImageFromMemory(const std::string& key);
    /// Removes the key from memory and from disk.
    void removeImage(const std::string& key);
    void clearMemory();
    /// Removes every disk file (the settings page's "clear cache").
    void clearDisk();

    /// Removes the expired disk files, then the oldest ones while the folder is
    /// above the size cap; answers the bytes left on disk.
    std::uint64_t cleanDisk();
    /// The bytes of all disk files.
    std::uint64_t diskSize() const;
    const ImageDiskCacheLimits& limits() const { return limits_; }

    /// The folder of the disk files (in the current sandbox home).
    static std::string diskCacheDirectory();
    /// The disk file of a key.
    static std::string diskCachePath(const std::string& key);

private:
    std::uint64_t cleanDiskLocked();

    MemoryCache memory_;
    const ImageDiskCacheLimits limits_;
    mutable std::mutex diskMutex_;            // guards the disk bookkeeping below
    std::optional<std::uint64_t> diskBytes_;  // known total of the folder; none until first counted
    std::string countedDirectory_;            // the folder diskBytes_ belongs to (the home may change)
};

}  // namespace plat

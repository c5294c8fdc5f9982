#pragma once
// The image manager under the content-service image loader: it answers an
// image address from its cache (memory, then disk) or downloads it, decodes
// it with the platform's codecs and keeps it in the cache. An address that
// failed is remembered and refused without a request unless the caller asks
// to try failed addresses again (kCSImageRetryFailed).
//
// Only http and https addresses are fetched; https keeps the platform's
// certificate and host checks. A non-2xx answer becomes an error that carries
// the server's error body the way the data layer's errors do.
//
// The shared manager cleans its disk cache (expired files, then the oldest
// above the size cap) on a background queue each time the application enters
// the background.
//
// Thread safety: every member may be called from any thread. Asynchronous
// downloads run on a global queue and complete on the main queue; the
// synchronous download runs on the calling thread (never the main thread).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "ContentServiceSDK/CSImageCache.h"
#include "plat/Error.h"
#include "plat/Image.h"
#include "plat/Object.h"

/// Try an address again even when it failed before.
inline constexpr std::uint64_t kCSImageRetryFailed = 1;

/// Where an answered image came from.
enum class CSImageCacheType { None = 0, Disk = 1, Memory = 2 };

/// Errors of the image manager itself (transport errors keep their own domain).
inline constexpr const char* CSImageLoaderErrorDomain = "CSImageLoaderErrorDomain";
enum CSImageLoaderErrorCode : std::int64_t {
  kCSImageErrorBadURL = 1,        ///< not an http(s) address
  kCSImageErrorNotAnImage = 2,    ///< the answer does not decode as an image
  kCSImageErrorFailedBefore = 3,  ///< refused: the address failed before
};

struct CSImageDownloadResult {
  std::shared_ptr<plat::Image> image;
  std::optional<plat::Error> error;
  CSImageCacheType cacheType = CSImageCacheType::None;
};

class CSImageLoaderManager : public plat::Object {
 public:
  using Completed = std::function<void(const CSImageDownloadResult& result, const std::string& imageURL)>;

  std::string className() const override { return "CSImageLoaderManager"; }
  static std::shared_ptr<CSImageLoaderManager> sharedManager();

  /// Starts the load of `url` and returns at once; `completed` runs once on
  /// the main queue.
  void downloadImageWithURL(const std::string& url, std::uint64_t options, Completed completed);
  /// Loads `url` on the calling thread and answers when done.
  CSImageDownloadResult downloadImageSync(const std::string& url, std::uint64_t options);

  CSImageCache& imageCache() { return cache_; }

  /// Seconds a download may take (default 15); a setting for every later
  /// download of this manager.
  void setDownloadTimeout(double seconds) { timeout_.store(seconds); }
  double downloadTimeout() const { return timeout_.load(); }

  /// Whether `url` is remembered as failed.
  bool isFailedURL(const std::string& url) const;
  /// Empties the memory cache and the failed-address list (the disk cache
  /// follows the sandbox home).
  void resetForTesting();

 private:
  CSImageDownloadResult fetch(const std::string& url);
  void rememberFailure(const std::string& url, bool failed);

  CSImageCache cache_;
  std::atomic<double> timeout_{15};
  mutable std::mutex failedMutex_;
  std::set<std::string> failedURLs_;
};

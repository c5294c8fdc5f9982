#pragma once
// The image downloader: answers an image address from the process's image
// cache (memory, then disk) or downloads it, decodes it with the platform's
// codecs and keeps it in the cache. `sharedManager()` is the platform's
// manager; subclasses (a service's own image manager) keep a failed-address
// list of their own and may shape their errors, but every manager works over
// the one image cache and the one download queue of the process (its
// time-out, concurrency and joined requests are process-wide).
//
// Rules:
// - Only http and https addresses are fetched; https keeps the platform's
//   certificate and host checks.
// - The cache key is the address; disk files are named by its digest.
// - An address whose download failed is remembered and refused without a
//   request unless the caller passes RetryFailed; a later success forgets it.
// - Requests for an address that is being downloaded join that download: one
//   request, every caller answered (with the errors of the manager that
//   started it).
// - An answer that is not 2xx, or that does not decode as an image, is a
//   failed load with an error (never a crash).
//
// Callbacks: progress and completion run on the main queue; a cancelled
// handle gets no more callbacks. `downloadImageSync` answers on the calling
// thread (never the main thread).
//
// The shared manager cleans the disk cache (expired files, then the oldest
// above the size cap) on a background queue each time the application enters
// the background; downloads started without ContinueInBackground are
// cancelled then (their callers hear a cancellation error).
//
// Thread safety: every member may be called from any thread.

#include "plat/Error.h"
#include "plat/Image.h"
#include "plat/ImageCache.h"
#include "plat/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plat {

class HTTPURLResponse;

/// Option bits of a load.
namespace WebImageOptions {
inline constexpr std::uint64_t RetryFailed = 1 << 0;           ///< try an address that failed before
inline constexpr std::uint64_t LowPriority = 1 << 1;           ///< start after the other waiting downloads
inline constexpr std::uint64_t CacheMemoryOnly = 1 << 2;       ///< keep the result in memory only
inline constexpr std::uint64_t ProgressiveDownload = 1 << 3;   ///< deliver partial images while loading
inline constexpr std::uint64_t RefreshCached = 1 << 4;         ///< download even when cached
inline constexpr std::uint64_t ContinueInBackground = 1 << 5;  ///< keep loading in the background
inline constexpr std::uint64_t UseURLCache = 1 << 6;           ///< let the request use the URL cache
}  // namespace WebImageOptions

/// Where an answered image came from.
enum class ImageCacheType { None = 0, Disk = 1, Memory = 2 };

/// Errors of the downloader itself (transport errors keep their own domain).
inline constexpr const char* WebImageErrorDomain = "WebImageErrorDomain";
enum WebImageErrorCode : std::int64_t {
    kWebImageErrorBadURL = 1,        ///< not an http(s) address
    kWebImageErrorNotAnImage = 2,    ///< the answer does not decode as an image
    kWebImageErrorFailedBefore = 3,  ///< refused: the address failed before
};

struct WebImageResult {
    std::shared_ptr<Image> image;
    std::optional<Error> error;
    ImageCacheType cacheType = ImageCacheType::None;
    /// The address of the answer a download ended with (after redirects);
    /// empty when the image came from the cache or no answer arrived.
    std::string responseURL;
};

/// A running load; cancel() stops its callbacks (and the download, when no
/// other caller waits for it).
class WebImageOperation {
public:
    virtual ~WebImageOperation() = default;
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
    virtual const std::string& url() const = 0;
};

class WebImageManager : public Object {
public:
    /// (received bytes, expected bytes or -1).
    using Progress = std::function<void(std::int64_t received, std::int64_t expected)>;
    /// (result, finished, address). `finished` is false for the partial
    /// images of a progressive load; the last call has it true.
    using Completed = std::function<void(const WebImageResult& result, bool finished, const std::string& url)>;

    WebImageManager();
    ~WebImageManager() override;
    std::string className() const override { return "WebImageManager"; }
    static std::shared_ptr<WebImageManager> sharedManager();

    /// Starts the load of `url` and returns at once; `completed` runs on the
    /// main queue (once, or more with ProgressiveDownload).
    std::shared_ptr<WebImageOperation> loadImageWithURL(const std::string& url, std::uint64_t options,
                                                        Progress progress, Completed completed);
    /// Loads `url` on the calling thread and answers when done.
    WebImageResult downloadImageSync(const std::string& url, std::uint64_t options);

    ImageCache& imageCache() { return ImageCache::sharedImageCache(); }
    /// The cache key of an address (the address itself).
    static std::string cacheKeyForURL(const std::string& url) { return url; }

    /// Seconds a download may take (default 15); a setting of the process's
    /// download queue, for every later download of every manager.
    static void setDownloadTimeout(double seconds);
    static double downloadTimeout();
    /// Downloads running at once (default 6); the others wait.
    static void setMaxConcurrentDownloads(int n);

    bool isFailedURL(const std::string& url) const;
    /// Requests sent so far by the process's download queue (a join does not count).
    static std::uint64_t requestCount();
    /// Downloads waiting for a free slot.
    static size_t waitingDownloadCount();
    /// Cancels every download of the process (their callers hear a cancellation error).
    static void cancelAll();
    /// Empties the memory cache and the failed-address list (the disk cache
    /// follows the sandbox home).
    void resetForTesting();

protected:
    /// The domain of this manager's own errors.
    virtual const char* errorDomain() const { return WebImageErrorDomain; }
    /// The error of an answer that is not 2xx (default: the platform's HTTP
    /// response validation error).
    virtual Error errorForResponse(const std::shared_ptr<HTTPURLResponse>& response, const Data& body) const;
    Error makeError(WebImageErrorCode code, const std::string& description) const;

private:
    struct Job;
    struct Caller;
    class Operation;
    class TaskDelegate;
    friend class Operation;
    friend class TaskDelegate;

    /// Cache and failed-list checks: an answer, or none when a download is needed.
    struct Queue;
    static Queue& queue();

    std::optional<WebImageResult> answerWithoutDownload(const std::string& url, std::uint64_t options);
    /// Joins the download of `url` or starts one.
    std::shared_ptr<Job> join(const std::string& url, const std::shared_ptr<Caller>& caller);
    static void startWaiting();
    static void jobReceived(const std::shared_ptr<Job>& job, std::int64_t received, std::int64_t expected,
                            const Data& partial);
    static void jobFinished(const std::shared_ptr<Job>& job, const Data& body,
                            const std::shared_ptr<HTTPURLResponse>& response, const std::optional<Error>& error);
    static void removeCaller(const std::shared_ptr<Job>& job, const Caller* caller);
    static void stopDownloads(bool all);
    WebImageResult resultOf(const Data& body, const std::shared_ptr<HTTPURLResponse>& response,
                            const std::optional<Error>& error, bool memoryOnly, const std::string& url);
    void rememberFailure(const std::string& url, bool failed);

    mutable std::mutex failedMutex_;
    std::set<std::string> failedURLs_;
};

}  // namespace plat

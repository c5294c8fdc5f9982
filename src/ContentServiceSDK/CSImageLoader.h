#pragma once
// Loads content-service images (thumbnails and pictures) through the image
// manager and its cache, adding what a plain download lacks:
//
// - fail-over: a failed image is tried again at each download host of the
//   environment's host list (the list of calls with a session when the
//   address holds "session"), with the address's query kept;
// - detour: an address marked "direct=1" is tried again at itself, four
//   attempts in all;
// - records: every failed attempt and every success after the first attempt
//   leaves one redacted failure record in the exception log.
//
// Attempts are bounded: without a host table the environment names one
// download host for every index, so a non-direct image is then tried at the
// caller's address and at that one host only; no chain ever makes more than
// kMaxAttempts attempts.
//
// Before the first attempt of a chain (and for getHostByUrl) the loader
// fetches and installs the download host table when the environment holds
// none; the asynchronous loads do that on a global queue.
//
// Thread safety: stateless apart from the shared image manager; every member
// may be called from any thread. The asynchronous forms return at once and
// call their block once, on the main queue; displayImage touches the image
// view only on the main queue. The synchronous forms block the caller for
// the whole chain and must not run on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ContentServiceSDK/CSExceptionModel.h"
#include "ContentServiceSDK/CSImageLoaderManager.h"
#include "plat/Error.h"
#include "plat/Geometry.h"
#include "plat/Image.h"
#include "plat/ImageView.h"
#include "plat/Object.h"

class CSImageLoader : public plat::Object {
public:
    /// (image, error, cache type, image address) of a display.
    using DisplayCompleted = std::function<void(std::shared_ptr<plat::Image>, std::optional<plat::Error>,
                                                CSImageCacheType, const std::string& imageURL)>;
    /// (image, error, cache type, finished, image address) of a load.
    using LoadCompleted = std::function<void(std::shared_ptr<plat::Image>, std::optional<plat::Error>, CSImageCacheType,
                                             bool finished, const std::string& imageURL)>;

    /// Attempts 0 to 3 of a direct address.
    static constexpr std::uint64_t kDirectAttempts = 4;
    /// The upper bound of any chain of attempts.
    static constexpr std::uint64_t kMaxAttempts = 16;
    /// The download time-out of synchronous loads (a setting of the shared manager).
    static constexpr double kSyncDownloadTimeout = 10;

    std::string className() const override { return "CSImageLoader"; }
    static std::shared_ptr<CSImageLoader> sharedImageLoader();
    bool isInited() const { return true; }

    // Asynchronous ----------------------------------------------------------------
    void displayImage(const std::string& url, const std::shared_ptr<plat::ImageView>& imageView,
                      DisplayCompleted completed);
    /// One display attempt (main queue), followed by the rest of the chain.
    void displayImage(const std::string& url, const std::shared_ptr<plat::ImageView>& imageView, std::uint64_t index,
                      bool hasSession, std::uint64_t options, bool detour, DisplayCompleted completed);
    void loadImage(const std::string& url, LoadCompleted completed);
    /// One load attempt, followed by the rest of the chain.
    void loadImage(const std::string& url, std::uint64_t options, std::uint64_t index, bool hasSession, bool isDetour,
                   LoadCompleted completed);

    // Synchronous -------------------------------------------------------------------
    /// The image redrawn at `imageSize`, or null with `outError` set (when given).
    std::shared_ptr<plat::Image> loadImageSync(const std::string& url, plat::Size imageSize, plat::Error* outError);
    std::shared_ptr<plat::Image> loadImageSync(const std::string& url, plat::Size imageSize, plat::Error* outError,
                                               std::uint64_t options, std::uint64_t index, bool hasSession);
    /// The chain from attempt `index` on, on the calling thread.
    std::shared_ptr<plat::Image> downLoadImageSync(const std::string& url, std::uint64_t options, std::uint64_t index,
                                                   bool hasSession, plat::Size size, bool isDetour,
                                                   plat::Error* outError);

    // Addresses -----------------------------------------------------------------------
    /// `url` moved to download host `index`: the host, "/download" and the
    /// query of `url`; nullopt when there is no such host or `url` has no query.
    std::optional<std::string> getHostByUrl(const std::string& url, bool hasSession, std::uint64_t index);
    /// The image address of an entry (by id) at `size` (0: the original), with
    /// the session of the manager's session provider; an error when no provider
    /// is installed or it issues no session. Blocking: not on the main thread.
    static plat::Result<std::string> imageURLForDentry(const std::string& dentryId, std::int64_t size);
    /// loadImage of imageURLForDentry, the session fetched on a global queue.
    void loadDentryImage(const std::string& dentryId, std::int64_t size, LoadCompleted completed);

    // Cache ---------------------------------------------------------------------------
    void removeFromMemeCache(const std::string& key);
    void removeFromDiscCache(const std::string& key);
    std::shared_ptr<plat::Image> getDiscCacheFile(const std::string& key);

    // Records -------------------------------------------------------------------------
    static void exceptionModelWithIndex(std::uint64_t index, const std::string& status,
                                        const std::shared_ptr<CSExceptionModel>& exceptionModel, bool hasSession,
                                        const std::string& imageURL, bool isFailover);

    /// Whether `url` is marked direct ("direct=1").
    static bool isDirectURL(const std::string& url);
    /// Whether `url` carries a session ("session" anywhere in its text).
    static bool hasSessionInURL(const std::string& url);

private:
    struct Attempt {
        std::string url;
        std::uint64_t index = 0;
        bool hasSession = false;
        bool detour = false;
    };
    /// Installs the download host table when the environment holds none.
    static void ensureDownloadHostTable();
    /// The address of the attempt after a failed `attempt`, nullopt when the
    /// chain ends there.
    std::optional<std::string> nextAttemptURL(const Attempt& attempt);
    /// Fills the model of an ended attempt and writes its record.
    static void recordAttempt(const Attempt& attempt, const std::shared_ptr<CSExceptionModel>& model,
                              const std::optional<plat::Error>& error, bool chainEnds);
};

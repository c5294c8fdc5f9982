#pragma once
// The image manager under the content-service image loader: the platform's
// image downloader (plat/WebImageManager.h) with nothing of its own but the
// shape of its errors. It answers an image address from the process's image
// cache (memory, then disk) or downloads it through the process's download
// queue, and remembers the addresses that failed, refusing them without a
// request unless the caller asks to try failed addresses again
// (kCSImageRetryFailed).
//
// Only http and https addresses are fetched; https keeps the platform's
// certificate and host checks. Its own errors are of the domain
// CSImageLoaderErrorDomain; a non-2xx answer becomes an error that carries
// the server's error body the way the data layer's errors do.
//
// Thread safety: every member may be called from any thread. Asynchronous
// downloads complete on the main queue; the synchronous download answers on
// the calling thread (never the main thread).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ContentServiceSDK/CSImageCache.h"
#include "plat/WebImageManager.h"

/// Try an address again even when it failed before.
inline constexpr std::uint64_t kCSImageRetryFailed = plat::WebImageOptions::RetryFailed;

/// Where an answered image came from.
using CSImageCacheType = plat::ImageCacheType;

/// Errors of the image manager itself (transport errors keep their own domain).
inline constexpr const char* CSImageLoaderErrorDomain = "CSImageLoaderErrorDomain";
enum CSImageLoaderErrorCode : std::int64_t {
    kCSImageErrorBadURL = plat::kWebImageErrorBadURL,              ///< not an http(s) address
    kCSImageErrorNotAnImage = plat::kWebImageErrorNotAnImage,      ///< the answer does not decode as an image
    kCSImageErrorFailedBefore = plat::kWebImageErrorFailedBefore,  ///< refused: the address failed before
};

using CSImageDownloadResult = plat::WebImageResult;

class CSImageLoaderManager : public plat::WebImageManager {
public:
    using Completed = std::function<void(const CSImageDownloadResult& result, const std::string& imageURL)>;

    std::string className() const override { return "CSImageLoaderManager"; }
    static std::shared_ptr<CSImageLoaderManager> sharedManager();

    /// Starts the load of `url` and returns at once; `completed` runs once on
    /// the main queue.
    void downloadImageWithURL(const std::string& url, std::uint64_t options, Completed completed);

protected:
    const char* errorDomain() const override { return CSImageLoaderErrorDomain; }
    plat::Error errorForResponse(const std::shared_ptr<plat::HTTPURLResponse>& response,
                                 const plat::Data& body) const override;
};

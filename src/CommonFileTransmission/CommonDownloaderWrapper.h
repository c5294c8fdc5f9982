#pragma once
// The process-wide layer between the download managers and the content
// service's download operations: at most one live transfer per file
// identifier. A request for an identifier whose transfer runs joins it (the
// new blocks replace the old ones), one whose transfer is paused resumes it;
// pause and cancel act by identifier.
//
// Thread safety: the map is touched only on the serial task queue
// "CommonDownloaderWrapperTaskQueue"; every member may be called from any
// thread. The caller's blocks run on the main queue. The operations' handlers
// hold the wrapper weakly.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ContentServiceSDK/CSDownloadIdentity.h"
#include "MUPFoundationNetworking/MUPDownloadRequestOperation.h"
#include "plat/DispatchQueue.h"
#include "plat/Error.h"
#include "plat/Object.h"

/// One live transfer: a content-service entry download or a URL download.
class CommonDownloaderWrapperCacheInfo : public plat::Object {
public:
    /// (bytes of the step, bytes read in all, bytes expected in all).
    using Progress = std::function<void(std::int64_t, std::int64_t, std::int64_t)>;
    /// (success, error or none, HTTP status or 0).
    using CallBack = std::function<void(bool, const std::optional<plat::Error>&, std::int64_t)>;

    CommonDownloaderWrapperCacheInfo(std::shared_ptr<CSDownloadOperation> downloadOperation,
                                     std::shared_ptr<MUPDownloadRequestOperation> requestOperation)
        : downloadOperation(std::move(downloadOperation)), requestOperation(std::move(requestOperation)) {}
    std::string className() const override { return "CommonDownloaderWrapperCacheInfo"; }

    void start();
    void pause();
    void resume();
    /// The entry operation cancels itself and removes its partial file; a URL
    /// operation is cancelled and its partial file removed here.
    void cancel();
    bool isExecuting() const;
    bool isPaused() const;
    std::shared_ptr<plat::HTTPURLResponse> response() const;

    Progress progress;
    CallBack callBackBlock;
    std::shared_ptr<CSDownloadOperation> downloadOperation;
    std::shared_ptr<MUPDownloadRequestOperation> requestOperation;
};

class CommonDownloaderWrapper : public plat::Object {
public:
    using Progress = CommonDownloaderWrapperCacheInfo::Progress;
    using CallBack = CommonDownloaderWrapperCacheInfo::CallBack;
    static constexpr const char* kQueueLabel = "CommonDownloaderWrapperTaskQueue";

    std::string className() const override { return "CommonDownloaderWrapper"; }
    static std::shared_ptr<CommonDownloaderWrapper> sharedInstance();
    CommonDownloaderWrapper();

    /// A non-empty entry id downloads the entry along the host lists (the URL
    /// is then not used); otherwise the URL is downloaded. An empty identifier
    /// does nothing.
    void downloadWithDentryId(const std::string& dentryId, const std::optional<std::string>& session,
                              const std::string& url, const std::string& localPath, const std::string& fileIdentifier,
                              std::int64_t size, Progress progress, CallBack callBackBlock);
    void pauseWithFileIdentifier(const std::string& fileIdentifier);
    void cancelWithFileIdentifier(const std::string& fileIdentifier);

    /// Live transfers (for diagnostics and tests); waits for the task queue.
    std::size_t liveTransferCount();

private:
    std::shared_ptr<CommonDownloaderWrapperCacheInfo> createCacheInfo(
        const std::string& dentryId, const std::optional<std::string>& session, const std::string& url,
        const std::string& localPath, const std::string& fileIdentifier, std::int64_t size);
    void handleProgress(const std::string& fileIdentifier, std::int64_t bytesRead, std::int64_t totalBytesRead,
                        std::int64_t totalBytesExpectedToRead);
    void handleCallback(const std::string& fileIdentifier, bool succeeded, const std::optional<plat::Error>& error);
    /// Runs `work` on the task queue, while this wrapper is still alive.
    void onTaskQueue(std::function<void(CommonDownloaderWrapper&)> work);
    /// Removes and answers the cache entry of `fileIdentifier` (null when none). Task queue only.
    std::shared_ptr<CommonDownloaderWrapperCacheInfo> takeCacheInfo(const std::string& fileIdentifier);

    std::map<std::string, std::shared_ptr<CommonDownloaderWrapperCacheInfo>> cacheInfoMap_;  // task queue only
    std::shared_ptr<plat::DispatchQueue> taskQueue_;
};

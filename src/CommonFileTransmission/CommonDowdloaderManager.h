#pragma once
// The download manager of one user. It keeps one transfer record per record
// key in memory and in the user's transfer-state database, answers at once
// when the file is held, copies a held file with the same MD5 instead of
// fetching it again, downloads through the process-wide wrapper (one live
// transfer per key, duplicate requests joined) into a temporary file, checks
// the MD5, moves the file to the caller's target without overwriting, and
// retries failed attempts by a fixed policy on the run loop's clock.
//
// The downloaded bytes are stored exactly as received: no re-encoding of
// text files happens, so the MD5 that was verified is the MD5 of the stored
// file.
//
// Thread safety: records, the block map and the waiting list are touched on
// the main thread only (public requests hop there); file work (MD5, copy,
// move, removal, the session refresh block) runs on the serial task queue
// "CommonDowdloaderManager_TaskQueue". Callbacks run on the main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommonFileTransmission/CommonDowdloaderNotifyCenter.h"
#include "CommonFileTransmission/CommonDownloadReachability.h"
#include "CommonFileTransmission/CommonDownloaderWrapper.h"
#include "CommonFileTransmission/CommonFileDB.h"
#include "CommonFileTransmission/CommonFileInfo.h"
#include "plat/DispatchQueue.h"
#include "plat/Object.h"
#include "plat/Timer.h"

inline constexpr const char* CommonDowdloaderManagerDomain = "CommonDowdloaderManagerDomain";

class CommonDowdloaderManager : public plat::Object {
public:
    using Progress = std::function<void(std::uint64_t, std::uint64_t, std::uint64_t)>;
    using Completion =
        std::function<void(bool, const std::optional<plat::Error>&, const std::shared_ptr<CommonFileInfo>&)>;
    /// (entry id or none, current session, error) → new session; task queue.
    using SessionRefresh =
        std::function<std::string(const std::optional<std::string>&, const std::string&, const plat::Error&)>;
    using BatchCompletion = std::function<void(const std::optional<CommonFileDB::List>&)>;

    static constexpr const char* kTaskQueueLabel = "CommonDowdloaderManager_TaskQueue";
    static constexpr const char* kTmpFolderName = "com.77.im.commonfiletransmission";

    std::string className() const override { return "CommonDowdloaderManager"; }

    /// Must be made on the main thread (its retry timer runs on that run loop).
    static std::shared_ptr<CommonDowdloaderManager> initWithUserId(
        std::uint64_t userId, std::shared_ptr<CommonDownloadReachability> reachability = nullptr);
    ~CommonDowdloaderManager() override;

    /// NO (and the parameter error to the completion) for an empty id or path.
    bool downloadWithDentryId(const std::string& dentryId, const std::string& session, const std::string& localPath,
                              const std::string& md5, std::int64_t size, SessionRefresh sessionRefreshBlock,
                              Progress progress, Completion completion);
    void downloadWithUrl(const std::string& url, const std::string& session, const std::string& localPath,
                         const std::string& md5, SessionRefresh sessionRefreshBlock, Progress progress,
                         Completion completion);
    void pauseDownloadWithDentryId(const std::string& dentryId, std::int64_t size);
    void pauseDownloadWithUrl(const std::string& url);
    void cancelDownloadWithDentryId(const std::string& dentryId, std::int64_t size);
    void cancelDownloadWithUrl(const std::string& url);
    void deleteCommonFileWithDentryId(const std::string& dentryId, std::int64_t size);
    void deleteCommonFileWithUrl(const std::string& url);
    void batchGetCommonFileListWithDentryIdList(const std::optional<std::vector<std::string>>& dentryIds,
                                                const std::optional<std::vector<std::int64_t>>& sizes,
                                                BatchCompletion completion);
    void batchGetCommonFileListWithUrlList(const std::optional<std::vector<std::string>>& urls,
                                           BatchCompletion completion);

    void addObserver(const std::shared_ptr<ICommonDownloaderObserver>& observer) {
        notifyCenter_.addDelegate(observer);
    }
    void removeObserver(const std::shared_ptr<ICommonDownloaderObserver>& observer) {
        notifyCenter_.removeDelegate(observer);
    }

    std::int64_t maxRetryTimes() const { return maxRetryTimes_; }
    void setMaxRetryTimes(std::int64_t value) { maxRetryTimes_ = value; }
    std::int64_t maxWaitSeconds() const { return maxWaitSeconds_; }
    void setMaxWaitSeconds(std::int64_t value) { maxWaitSeconds_ = value; }
    double retryBaseTimeInterval() const { return retryBaseTimeInterval_; }
    void setRetryBaseTimeInterval(double value) { retryBaseTimeInterval_ = value; }

    std::uint64_t currentUserId() const { return currentUserId_; }
    /// The user's temporary folder (made when missing).
    std::string touchTmpPath() const;
    /// The temporary file of a record key, always inside touchTmpPath().
    std::string tmpLocalPathForKey(const std::string& key) const;
    /// Attempts waiting for the network (main thread).
    std::size_t waitingRetryCount() const { return cachedRetryInfos_.size(); }
    /// Attempts scheduled after a delay that have not started yet (main thread).
    std::size_t scheduledRetryCount() const { return scheduledRetryCount_; }

    explicit CommonDowdloaderManager(std::uint64_t userId);

private:
    struct RetryInfo {
        std::shared_ptr<CommonFileInfo> commonFile;
        std::string session;
        SessionRefresh sessionRefreshBlock;
        std::optional<plat::Error> preError;
        std::string urlStr;
        std::int64_t retryTimes = 0;
        std::int64_t waitTime = 0;
    };
    struct BlockInfo {
        Progress progress;
        Completion completion;
    };
    using RetryInfoPtr = std::shared_ptr<RetryInfo>;

    void onMain(std::function<void()> work);
    /// Runs `action` with `key` on the main thread, while this manager is still alive.
    void onMainWithKey(std::string key, void (CommonDowdloaderManager::*action)(const std::string&));
    std::weak_ptr<CommonDowdloaderManager> weakSelf();
    std::shared_ptr<CommonFileInfo> makeRecord(const std::string& key) const;
    /// Gives `file` its temporary path and starts its download on the main thread, while this manager is alive.
    void downloadOnMain(const std::shared_ptr<CommonFileInfo>& file, const std::string& session,
                        SessionRefresh sessionRefreshBlock, Progress progress, Completion completion);

    void downloadWithCommonFile(const std::shared_ptr<CommonFileInfo>& file, const std::string& session,
                                SessionRefresh sessionRefreshBlock, Progress progress, Completion completion);
    void batchGetCommonFileListWithCommonFileList(const CommonFileDB::List& files, std::function<void()> completion);
    /// Fills `files` from the database on the main thread, then hands them to `completion`.
    void batchGetOnMain(CommonFileDB::List files, BatchCompletion completion);
    void quickDownloadWithCommonFile(const std::shared_ptr<CommonFileInfo>& file,
                                     std::function<void(bool, const std::string&)> completion);
    void downloadWithRetryInfo(const RetryInfoPtr& info);
    void handleCallBackError(const plat::Error& error, std::int64_t httpStatusCode, const RetryInfoPtr& info);
    void failRetryInfo(const RetryInfoPtr& info, const plat::Error& error);
    void retryAfter(double seconds, const RetryInfoPtr& info);
    void handleSucceedCallBackWithRetryInfo(const RetryInfoPtr& info);
    void flushCacheRetryInfo();
    void onRetryTimerFired();
    void changeCommonFileDownloadState(const std::shared_ptr<CommonFileInfo>& file);
    void saveDownloadingFileToDb(const std::shared_ptr<CommonFileInfo>& file);
    void pauseDownloadDbDentryId(const std::string& key);
    void cancelDownloadDbDentryId(const std::string& key);
    void deleteCommonFileWithDbDentryId(const std::string& key);
    void deleteTmpFileForCommonFile(const std::shared_ptr<CommonFileInfo>& file,
                                    std::function<void(const std::optional<plat::Error>&)> completion);

    std::int64_t maxRetryTimes_ = 5;
    std::int64_t maxWaitSeconds_ = 60;
    std::uint64_t currentUserId_ = 0;
    std::shared_ptr<CommonFileDatabaseManager> databaseManager_;
    std::shared_ptr<CommonFileDB> db_;
    CommonDowdloaderNotifyCenter notifyCenter_;
    std::shared_ptr<CommonDownloaderWrapper> wrapper_;
    std::map<std::string, std::shared_ptr<CommonFileInfo>> cacheCommonFileMap_;
    std::shared_ptr<plat::DispatchQueue> taskQueue_;
    double retryBaseTimeInterval_ = 3.0;
    std::vector<RetryInfoPtr> cachedRetryInfos_;
    std::shared_ptr<plat::Timer> retryTimer_;
    std::map<std::string, std::vector<BlockInfo>> blockCacheMap_;
    std::shared_ptr<CommonDownloadReachability> reachability_;
    int reachabilityToken_ = 0;
    std::size_t scheduledRetryCount_ = 0;
};

#pragma once
// The one entry point through which features move files between the device
// and the content service for the signed-in user. It keeps one download
// manager (with the user's transfer-state database) and one upload manager
// per user id for the life of the process (switching back to a user finds the
// same managers with their settings, states and observers) and forwards every
// call to the current user's pair. It does no transfer work of its own.
//
// Download targets handed in by callers (pages, other components) are
// accepted only inside the application's temporary, caches and documents
// folders (normalised, links resolved, no ".."); any other target is refused
// with the parameter error before the download manager sees it.
//
// The sign-in event switches it to the user under "UCCLoginUserKey"; the
// sign-out event switches it to no user (the framework's broadcasts reach it
// through CommonFileTransmissionComponent), so nothing a signed-out session
// starts is done or stored under the previous user: calls then fail with
// `CommonFileTransmissionNoUserError`. Before the first sign-in user 0 is
// current.
//
// Thread safety: the tables and the current user are guarded by one mutex;
// forwarded calls run on the caller's thread without holding it (uploads
// block for the whole transfer: call them off the main thread; downloads hop
// to the main thread themselves). Switch users on the main thread: a new
// download manager schedules its retry timer on the main run loop.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CommonFileTransmission/CommonDowdloaderManager.h"
#include "CommonFileTransmission/CommonUploaderManager.h"
#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/Value.h"

/// Key of the user id in the sign-in event's parameter.
inline constexpr const char* UCCLoginUserKey = "UCCLoginUserKey";
/// Domain and description of a call made while no user is signed in.
inline constexpr const char* CommonFileTransmissionErrorDomain = "CommonFileTransmissionErrorDomain";
inline constexpr const char* CommonFileTransmissionNoUserDescription = "No user is signed in.";

class CommonFileTransmissionManager : public plat::Object {
public:
    std::string className() const override { return "CommonFileTransmissionManager"; }

    static std::shared_ptr<CommonFileTransmissionManager> sharedInstance();
    /// Replaces the shared instance with a fresh one (user 0 current).
    static void resetForTesting();

    // User switch -------------------------------------------------------------------
    /// Makes `userId` current, making its managers on first use.
    void setCurrentUserId(std::uint64_t userId);
    /// The sign-in event: switches to the user under "UCCLoginUserKey"
    /// (a number or a decimal text); a parameter without a readable id is ignored.
    void logInEvent(const plat::Value& param);
    /// The sign-out event: no user is current until the next sign-in.
    void logOutEvent();
    /// The current user, or nullopt after a sign-out.
    std::optional<std::uint64_t> currentUserId() const;

    std::shared_ptr<CommonUploaderManager> currentUploaderManager() const;
    std::shared_ptr<CommonDowdloaderManager> currentDownloaderManager() const;
    /// The managers made for `userId`, or null (for inspection).
    std::shared_ptr<CommonUploaderManager> uploaderManagerForUser(std::uint64_t userId) const;
    std::shared_ptr<CommonDowdloaderManager> downloaderManagerForUser(std::uint64_t userId) const;

    /// Whether a caller's target path lies inside the application's
    /// temporary, caches or documents folder.
    static bool isAcceptedLocalPath(const std::string& localPath);

    // Settings of the current user's managers --------------------------------------
    void setMaxDownloadRetryTimes(std::int64_t times);
    void setDownloadMaxWaitSeconds(std::int64_t seconds);
    void setMaxUploadRetryTimes(std::int64_t times);

    // Observers of the current download manager ------------------------------------
    void addObserver(const std::shared_ptr<ICommonDownloaderObserver>& observer);
    void removeObserver(const std::shared_ptr<ICommonDownloaderObserver>& observer);

    // Downloads (forwarded to the current user's download manager) -------------------
    using DownloadProgress = CommonDowdloaderManager::Progress;
    using DownloadCompletion = CommonDowdloaderManager::Completion;
    using DownloadSessionRefresh = CommonDowdloaderManager::SessionRefresh;
    /// (success, error).
    using DownloadCallBack = std::function<void(bool, const std::optional<plat::Error>&)>;

    bool downloadWithDentryId(const std::string& dentryId, const std::string& session, const std::string& localPath,
                              const std::string& md5, const DownloadSessionRefresh& sessionRefreshBlock);
    bool downloadWithDentryId(const std::string& dentryId, const std::string& session, const std::string& localPath,
                              const std::string& md5, std::int64_t size,
                              const DownloadSessionRefresh& sessionRefreshBlock);
    bool downloadWithDentryId(const std::string& dentryId, const std::string& session, const std::string& localPath,
                              const std::string& md5, std::int64_t size,
                              const DownloadSessionRefresh& sessionRefreshBlock, const DownloadProgress& progress,
                              const DownloadCompletion& completion);
    bool downloadWithDentryIdCallBackBlock(const std::string& dentryId, const std::string& session,
                                           const std::string& localPath, const std::string& md5, std::int64_t size,
                                           const DownloadSessionRefresh& sessionRefreshBlock,
                                           const DownloadProgress& progress, const DownloadCallBack& callBackBlock);
    void pauseDownloadWithDentryId(const std::string& dentryId);
    void pauseDownloadWithDentryId(const std::string& dentryId, std::int64_t size);
    void cancelDownloadWithDentryId(const std::string& dentryId, std::int64_t size);
    void batchGetCommonFileListWithDentryIdList(const std::optional<std::vector<std::string>>& dentryIds,
                                                const std::optional<std::vector<std::int64_t>>& sizes,
                                                const CommonDowdloaderManager::BatchCompletion& completion);
    void deleteCommonFileWithDentryId(const std::string& dentryId);
    void deleteCommonFileWithDentryId(const std::string& dentryId, std::int64_t size);
    void downloadWithUrl(const std::string& url, const std::string& session, const std::string& localPath,
                         const std::string& md5, const DownloadSessionRefresh& sessionRefreshBlock,
                         const DownloadProgress& progress, const DownloadCompletion& completion);
    void pauseDownloadWithUrl(const std::string& url);
    void cancelDownloadWithUrl(const std::string& url);
    void batchGetCommonFileListWithUrlList(const std::optional<std::vector<std::string>>& urls,
                                           const CommonDowdloaderManager::BatchCompletion& completion);
    void deleteCommonFileWithUrl(const std::string& url);

    // Uploads (forwarded to the current user's upload manager) ----------------------
    std::shared_ptr<CSDentry> uploadWithSession(
        const std::string& session, const std::string& parentId, const std::string& parentPath,
        const std::optional<std::string>& localPath, const plat::Data* localData, const std::string& name,
        const std::string& otherName, std::uint32_t scope, const std::shared_ptr<CSExtendUploadData>& extendUploadData,
        const CommonUploaderManager::SessionRefreshBlock& sessionRefreshBlock,
        const CommonUploaderManager::UploadProgressBlock& uploadProgressBlock, plat::Error* error);
    std::shared_ptr<CSDentry> quickUploadWithMd5(const std::string& md5, const std::string& session,
                                                 const std::string& parentId, const std::string& parentPath,
                                                 const std::string& name, const std::string& otherName,
                                                 std::uint32_t scope, std::uint32_t expireDays,
                                                 const CommonUploaderManager::SessionRefreshBlock& sessionRefreshBlock,
                                                 plat::Error* error);

    CommonFileTransmissionManager();

private:
    /// The current upload manager, or null with the no-user error.
    std::shared_ptr<CommonUploaderManager> uploaderOrError(plat::Error* error) const;
    /// The current download manager when there is a user and the target is
    /// accepted; otherwise null, and the completion (when given) hears the
    /// reason on the main queue.
    std::shared_ptr<CommonDowdloaderManager> downloaderFor(const std::string& localPath,
                                                           const DownloadCompletion& completion) const;

    mutable std::mutex mutex_;
    std::map<std::uint64_t, std::shared_ptr<CommonDowdloaderManager>> downloadManagerMapTable_;
    std::map<std::uint64_t, std::shared_ptr<CommonUploaderManager>> uploadManagerMapTable_;
    std::optional<std::uint64_t> currentUserId_;
    std::shared_ptr<CommonDowdloaderManager> currentDownloaderManager_;
    std::shared_ptr<CommonUploaderManager> currentUploaderManager_;
};

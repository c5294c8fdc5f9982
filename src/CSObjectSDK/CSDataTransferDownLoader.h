#pragma once
// One download of a remote path of the object service into a local file: a
// GET of "<download host>/download?session=...&path=..." (each value
// percent-encoded) written to a partial file and moved to the target when
// complete, replacing an existing file. An answer saying the session expired
// is retried with a fresh session at most CSTransferSession::kMaxSessionRetries
// times.
//
// Thread safety: every member may be called from any thread; progress and the outcome arrive on the main queue, which
// also runs the listener's blocks and `finished`. Fields are guarded by a
// mutex.

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <string>

#include "CSObjectSDK/CSDataTransferOperater.h"
#include "CSObjectSDK/CSDownloadProcessListener.h"
#include "CSObjectSDK/IGetSession.h"
#include "plat/Object.h"

class MUPDownloadRequestOperation;

/// One download in flight; the shared downloader keeps it under its task id.
class CSObjectDownload : public plat::Object {
public:
    using Finished = std::function<void(const std::string& taskId)>;

    CSObjectDownload(std::string remotePath, std::string localPath, std::shared_ptr<IGetSession> provider,
                     std::string taskId);
    std::string className() const override { return "CSObjectDownload"; }

    const std::string& taskId() const { return taskId_; }
    void setListener(std::shared_ptr<CSDownloadProcessListener> listener);
    std::shared_ptr<CSDownloadProcessListener> listener() const;
    /// Starts the download; false, with nothing sent, when no download address
    /// can be formed or the provider gives no session.
    bool start(Finished finished);
    /// Cancels the running request; the listener hears nothing more.
    void stop();
    void pause();
    void resume();

private:
    bool send(int retry);
    void failed(const plat::Error& error, int retry);
    void finish();

    const std::string remotePath_;
    const std::string localPath_;
    const std::shared_ptr<IGetSession> provider_;
    const std::string taskId_;
    mutable std::mutex mutex_;
    std::shared_ptr<CSDownloadProcessListener> listener_;
    std::shared_ptr<MUPDownloadRequestOperation> operation_;
    Finished finished_;
    bool stopped_ = false;
};

/// The one downloader of the process: it serves every download, each under
/// its own task id with its own listener (so two downloads at once never
/// report to each other's listener).
class CSDataTransferDownLoader : public CSDataTransferOperater {
public:
    using Admit = std::function<bool(const std::string& taskId)>;
    using Finished = CSObjectDownload::Finished;

    /// 32 lowercase hex digits of MD5("download" + remote + local).
    static std::string downloadTaskId(const std::string& remotePath, const std::string& localPath);
    static std::shared_ptr<CSDataTransferDownLoader> shareDownloaderInstance();
    std::string className() const override { return "CSDataTransferDownLoader"; }

    /// Starts the download of `remotePath` into `localFilePath`; the task id,
    /// or nothing (with nothing sent) when the same download runs ("同一个任务"),
    /// `admit` refuses the id, or no address or session can be had. The
    /// download leaves the downloader when it ends, then `finished` runs.
    std::optional<std::string> downloadFile(const std::string& remotePath, const std::string& localFilePath,
                                            std::shared_ptr<IGetSession> session, Admit admit, Finished finished);
    /// Cancels the download with this id; an unknown id does nothing.
    void stop(const std::string& taskId) override;
    void pause(const std::string& taskId);
    /// Resumes a paused download.
    void startTask(const std::string& taskId);

    void addDownloadProcessListen(std::shared_ptr<CSDownloadProcessListener> listener, const std::string& taskId);
    void removeDownloadProcessListen(const std::shared_ptr<CSDownloadProcessListener>& listener,
                                     const std::string& taskId);
    std::shared_ptr<CSDownloadProcessListener> downloadProcessListener(const std::string& taskId) const;

    /// The object service offers no quick or continued download: both do
    /// nothing and answer none.
    std::shared_ptr<MUPDownloadRequestOperation> quickDownload(
        const std::string& remoteUrl, const std::string& localFilePath,
        const std::shared_ptr<CSDownloadProcessListener>& listener);
    std::shared_ptr<MUPDownloadRequestOperation> continueDownload(
        const std::string& taskId, const std::shared_ptr<CSDownloadProcessListener>& listener);

private:
    std::shared_ptr<CSObjectDownload> downloadOf(const std::string& taskId) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<CSObjectDownload>> downloadOperations_;
};

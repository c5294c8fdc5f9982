#pragma once
// One download of a remote path of the object service into a local file: a
// GET of "<download host>/download?session=...&path=..." (each value
// percent-encoded) written to a partial file and moved to the target when
// complete, replacing an existing file. An answer saying the session expired
// is retried with a fresh session at most CSTransferSession::kMaxSessionRetries
// times.
//
// One object per download. Thread safety: start() and stop() may be called
// from any thread; progress and the outcome arrive on the main queue, which
// also runs the listener's blocks and `finished`. Fields are guarded by a
// mutex.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "CSObjectSDK/CSDownloadProcessListener.h"
#include "CSObjectSDK/IGetSession.h"
#include "plat/Object.h"

class MUPDownloadRequestOperation;

class CSDataTransferDownLoader : public plat::Object {
public:
    using Finished = std::function<void(const std::string& taskId)>;

    /// 32 lowercase hex digits of MD5("download" + remote + local).
    static std::string downloadTaskId(const std::string& remotePath, const std::string& localPath);

    static std::shared_ptr<CSDataTransferDownLoader> init(std::string remotePath, std::string localPath,
                                                          std::shared_ptr<IGetSession> provider);
    std::string className() const override { return "CSDataTransferDownLoader"; }

    const std::string& taskId() const { return taskId_; }
    void setListener(std::shared_ptr<CSDownloadProcessListener> listener);
    std::shared_ptr<CSDownloadProcessListener> listener() const;

    /// Starts the download; false, with nothing sent, when no download address
    /// can be formed or the provider gives no session.
    bool start(Finished finished);
    /// Cancels the running request; the listener hears nothing more.
    void stop();

    CSDataTransferDownLoader(std::string remotePath, std::string localPath, std::shared_ptr<IGetSession> provider);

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

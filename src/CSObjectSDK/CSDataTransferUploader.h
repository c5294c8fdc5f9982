#pragma once
// One upload of a local file to a remote path of the object service: a
// multipart POST to "<upload host>/upload?session=..." with the form fields
// "name" (the remote path's last component) and "path" (the remote path
// without its last component) and the file as the part "file".
//
// The file is read once, at creation: its bytes are the body and their MD5
// goes into the task id. An answer saying the session expired is retried
// with a fresh session at most CSTransferSession::kMaxSessionRetries times.
//
// One object per upload. Thread safety: start() may be called from any
// thread (it may run host discovery, which blocks); answers arrive on the
// main queue, which also runs the listener's blocks and `finished`. The
// listener slot is guarded by a mutex.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "CSObjectSDK/CSUploadProcessListener.h"
#include "CSObjectSDK/IGetSession.h"
#include "plat/Data.h"
#include "plat/Object.h"

class MUPHTTPRequestOperation;

class CSDataTransferUploader : public plat::Object {
public:
    using Finished = std::function<void(const std::string& taskId)>;

    struct RemoteName {
        std::string name;       ///< the last path component
        std::string directory;  ///< everything before the last "/" ("" for a name alone)
    };
    /// Splits off only the last component; nothing when it is empty.
    static std::optional<RemoteName> splitRemotePath(const std::string& remotePath);

    /// 32 lowercase hex digits of MD5("upload" + remote + local + fileMd5).
    static std::string uploadTaskId(const std::string& remotePath, const std::string& localPath,
                                    const std::string& fileMd5);

    /// Null when the file cannot be read or the remote path names no file.
    static std::shared_ptr<CSDataTransferUploader> initWithFile(const std::string& localPath,
                                                                const std::string& remotePath,
                                                                std::shared_ptr<IGetSession> provider);
    std::string className() const override { return "CSDataTransferUploader"; }

    const std::string& taskId() const { return taskId_; }
    void setListener(std::shared_ptr<CSUploadProcessListener> listener);
    std::shared_ptr<CSUploadProcessListener> listener() const;

    /// Sends the request; false, with nothing sent, when no upload address can
    /// be formed or the provider gives no session. `finished` runs once when
    /// the upload ended for good, after the listener heard the outcome.
    bool start(Finished finished);

    CSDataTransferUploader(std::string localPath, std::string remotePath, RemoteName remoteName,
                           std::shared_ptr<IGetSession> provider, plat::Data bytes, std::string taskId);

private:
    bool send(int retry);
    void answered(const std::shared_ptr<MUPHTTPRequestOperation>& operation, const plat::Value& answer);
    void failed(const std::shared_ptr<MUPHTTPRequestOperation>& operation, const plat::Error& error, int retry);
    void finish();

    const std::string localPath_;
    const std::string remotePath_;
    const RemoteName remoteName_;
    const std::shared_ptr<IGetSession> provider_;
    const plat::Data bytes_;
    const std::string taskId_;

    mutable std::mutex mutex_;
    std::shared_ptr<CSUploadProcessListener> listener_;
    Finished finished_;
};

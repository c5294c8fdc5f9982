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
// One object per upload. Thread safety: uploadFile() may be called from any
// thread (it may run host discovery, which blocks); answers arrive on the
// main queue, which also runs the listener's blocks and `finished`. The
// listener slot is guarded by a mutex.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "CSObjectSDK/CSDataTransferOperater.h"
#include "CSObjectSDK/CSUploadProcessListener.h"
#include "CSObjectSDK/IGetSession.h"
#include "plat/Data.h"
#include "plat/Object.h"

class MUPHTTPRequestOperation;

class CSDataTransferUploader : public CSDataTransferOperater {
public:
    /// Asked with the task id before anything is sent; false refuses the upload.
    using Admit = std::function<bool(const std::string& taskId)>;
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

    static std::shared_ptr<CSDataTransferUploader> init();
    std::string className() const override { return "CSDataTransferUploader"; }

    /// Reads the file, names the upload and sends it; the task id, or nothing
    /// (with nothing sent) when the file is unreadable, the remote path names
    /// no file, this uploader runs the same task already ("相同的任务"),
    /// `admit` refuses the id, or no upload address or session can be had.
    /// `finished` runs once when the upload ended for good, after the listener
    /// heard the outcome. One upload per uploader.
    std::optional<std::string> uploadFile(const std::string& localPath, const std::string& remotePath,
                                          std::shared_ptr<IGetSession> session, Admit admit, Finished finished);
    const std::string& taskId() const { return taskId_; }

    void addUploadProcessListen(std::shared_ptr<CSUploadProcessListener> listener, const std::string& taskId);
    /// Detaches the listener; reports from then on reach nobody.
    void removeUploadProcessListen(const std::shared_ptr<CSUploadProcessListener>& listener, const std::string& taskId);
    std::shared_ptr<CSUploadProcessListener> uploadProcessListener() const;
    /// The request in flight under the task id (empty once the upload ended).
    std::map<std::string, std::shared_ptr<MUPHTTPRequestOperation>> uploadOperations() const;
    /// Uploads cannot be stopped.
    void stop(const std::string&) override {}

private:
    bool send(int retry);
    void answered(const std::shared_ptr<MUPHTTPRequestOperation>& operation, const plat::Value& answer);
    void failed(const std::shared_ptr<MUPHTTPRequestOperation>& operation, const plat::Error& error, int retry);
    void finish();

    std::string localPath_;
    std::string remotePath_;
    RemoteName remoteName_;
    std::shared_ptr<IGetSession> provider_;
    plat::Data bytes_;
    std::string taskId_;
    mutable std::mutex mutex_;
    std::shared_ptr<CSUploadProcessListener> listener_;
    std::map<std::string, std::shared_ptr<MUPHTTPRequestOperation>> uploadOperations_;
    Finished finished_;
};

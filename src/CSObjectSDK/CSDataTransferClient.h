#pragma once
// The facade of object transfers: starts uploads and downloads, answers
// their task ids, and attaches listeners by task id.
//
// A transfer is named by its task id (see CSDataTransferUploader and
// CSDataTransferDownLoader). A transfer whose id is already running is
// refused before anything is sent; a transfer leaves the task table, and its
// listener the listener table, when it ends, so the same transfer may be
// started again afterwards.
//
// Call order: start, take the id, attach the listener; reports from then on
// reach it.
//
// Thread safety: every member may be called from any thread; the
// process-wide tables are guarded by one mutex. Starting may run host
// discovery on the calling thread (blocking). Listener blocks run on the
// main queue.

#include <memory>
#include <optional>
#include <string>

#include "CSObjectSDK/CSDownloadProcessListener.h"
#include "CSObjectSDK/CSUploadProcessListener.h"
#include "CSObjectSDK/IGetSession.h"
#include "plat/Object.h"
#include "plat/Value.h"

class CSDataTransferClient : public plat::Object {
public:
    static constexpr const char* kExceptionName = "CS内容服务";
    static constexpr const char* kListenerExceptionName = "监听器";

    static std::shared_ptr<CSDataTransferClient> init();
    std::string className() const override { return "CSDataTransferClient"; }

    /// Nothing when an argument is missing (the search tag is required, not
    /// sent), the file is unreadable, the remote path names no file, the same
    /// upload is running, or no address or session can be had.
    std::optional<std::string> uploadAsync(const std::string& localPath, const std::string& remotePath,
                                           const plat::Value& searchTag, std::shared_ptr<IGetSession> provider);
    /// As uploadAsync; the provider is required.
    std::optional<std::string> downloadAsync(const std::string& localPath, const std::string& remotePath,
                                             const plat::Value& searchTag, std::shared_ptr<IGetSession> provider);
    /// Cancels a download; uploads cannot be stopped.
    void stopTask(const std::string& taskId);

    /// Throws plat::Exception named kExceptionName without a task id or listener.
    void addUploadProcessListen(const std::shared_ptr<CSUploadProcessListener>& listener, const std::string& taskId);
    void addDownloadProcessListen(const std::shared_ptr<CSDownloadProcessListener>& listener,
                                  const std::string& taskId);
    /// Throws plat::Exception named kListenerExceptionName when no listener is
    /// recorded under the id.
    void removeUploadProcessListen(const std::shared_ptr<CSUploadProcessListener>& listener, const std::string& taskId);
    void removeDownloadProcessListen(const std::shared_ptr<CSDownloadProcessListener>& listener,
                                     const std::string& taskId);

    /// Records the listener under the id; no (after a log line) when the id
    /// has one already, or when a value is missing.
    bool addProcessListener(const std::string& taskId, const std::shared_ptr<plat::Object>& processListener);
    /// Forgets the id's listener; throws plat::Exception named
    /// kListenerExceptionName when none is recorded.
    bool removeProcessListener(const std::string& taskId, const std::shared_ptr<plat::Object>& processListener);

    /// Whether a transfer with the id is running.
    static bool isRunning(const std::string& taskId);
    /// Forgets every transfer and listener (tests).
    static void resetForTesting();
};

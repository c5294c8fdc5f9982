#pragma once
// The file-driven chunked upload of one entry: reads one chunk at a time from
// a local file, asks the service which chunks it already holds, sends the
// rest in order (each chunk up to three attempts), reports progress over the
// whole file and can be paused and resumed.
//
// Sizes: the chunk size is 1048576 bytes when the given size is 0 or larger
// than the file; a file of at most 1048576 bytes goes in one request; the
// chunk count is the file size divided by the chunk size, rounded up; the
// last chunk holds the rest. Chunks stream from disk while they are sent.
//
// Outcome: the success callback runs once, with the entry the service
// answers for the last chunk (or the single request). A chunk that still
// fails after its attempts ends the upload: the failure callback runs once
// with its error and no later chunk is sent. Failures before any request
// (missing or empty file, bad fields, a refused status query) also reach the
// failure callback, with a null request. When the service already holds
// every chunk nothing is sent and no callback runs.
//
// Pause cancels the request in flight; the chunk stays unsent and the worker
// waits. Resume sends the interrupted chunk again from its offset and goes on.
// A pause that lands after a chunk's answer arrived (but before the worker
// took it) does not send that chunk again: the answer counts and the upload
// waits before the next chunk.
//
// Threads: the blocking form runs on the caller's thread and must not be the
// main thread (callbacks and request ends arrive on the main queue, which
// must keep turning); the asynchronous forms run on a global queue and return
// at once. Pause and resume may be called from any thread. One object runs
// one upload at a time; its state is guarded by a mutex.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSExtendUploadData.h"
#include "ContentServiceSDK/CSUploadRequest.h"
#include "MUPFoundationNetworking/MUPHTTPRequestBlocks.h"
#include "plat/Object.h"

class CSDentryFileUpload : public plat::Object {
public:
    using Success =
        std::function<void(const std::shared_ptr<MUPHTTPRequestOperation>&, const std::shared_ptr<CSDentry>&)>;
    using Failure = std::function<void(const std::shared_ptr<MUPHTTPRequestOperation>&, const plat::Error&)>;

    static constexpr std::uint64_t kDefaultChunkSize = 1048576;

    std::string className() const override { return "CSDentryFileUpload"; }

    /// An upload of the entry `entry` describes (copied; never changed).
    static std::shared_ptr<CSDentryFileUpload> initWithEntry(const CSDentry& entry);

    /// Blocks until the whole file has been handled.
    void CSMutipleUploadWithLocalPath(const std::string& localPath, const std::shared_ptr<CSExtendUploadData>& extend,
                                      const std::string& session, std::uint64_t chunkSize, bool selectHttps,
                                      const MUPProgressBlock& uploadProgressBlock, const Success& success,
                                      const Failure& failure);
    /// Runs the upload with chunk size 0 on a global queue; returns at once.
    void CSMutipleUploadWithLocalPath(const std::string& localPath, const std::shared_ptr<CSExtendUploadData>& extend,
                                      const std::string& session, const MUPProgressBlock& uploadProgressBlock,
                                      const Success& success, const Failure& failure);
    /// The same with the given chunk size, discovering hosts over https.
    void CSMutipleUploadByHttps(const std::string& session, const std::shared_ptr<CSExtendUploadData>& extend,
                                const std::string& filePath, std::uint64_t chunkSize,
                                const MUPProgressBlock& uploadProgressBlock, const Success& success,
                                const Failure& failure);

    void pauseCSUpload();
    void resumeCSUpload();
    /// Whether a request is paused and waiting for resume.
    bool isPaused() const;
    /// The request in flight, if any.
    std::shared_ptr<MUPHTTPRequestOperation> requestOperation() const;

    explicit CSDentryFileUpload(const CSDentry& entry);

private:
    /// Sends one request (a chunk, or the whole small file) with its attempts
    /// and pauses; the final exchange and the attempt index it ended on.
    /// The asynchronous forms' common start: checks the file, then runs the
    /// blocking form on a global queue.
    void CSMutipleUploadByHttpsFlag(const std::string& localPath, const std::shared_ptr<CSExtendUploadData>& extend,
                                    const std::string& session, std::uint64_t chunkSize, bool selectHttps,
                                    const MUPProgressBlock& uploadProgressBlock, const Success& success,
                                    const Failure& failure);
    std::pair<CSUploadRequest::Exchange, int> sendWithAttempts(const std::string& url, const plat::Dictionary& fields,
                                                               const CSUploadContent& part,
                                                               const MUPProgressBlock& progress,
                                                               plat::Error* openError);

    CSDentry entry_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<MUPHTTPRequestOperation> requestOperation_;
    std::uint64_t requestSerial_ = 0;
    std::optional<CSUploadRequest::Exchange> ended_;
    bool paused_ = false;
    bool opercationAllCancel_ = false;  ///< the resend flag that resume sets
};

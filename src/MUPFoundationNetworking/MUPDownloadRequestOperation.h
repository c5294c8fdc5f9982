#pragma once
// Downloads one resource into a file. Bytes go into a partial file in the
// temporary folder's "Incomplete" (named by the file identifier, else by the
// MD5 of the target path); an interrupted download is resumed with a
// "Range" request when asked to; progress counts the bytes of earlier
// attempts; on success the partial file is moved to the target path (when
// responseObject() is first read after the operation finished).
//
// Names from outside (the URL's last path component, the file identifier)
// are used only when they are safe file names; otherwise the MD5 name is
// used, so no download writes outside its folder. A 416 answer means the
// partial file does not match the resource: the partial file is discarded,
// the operation fails, and the next attempt starts from zero. Any other
// answer but 200 and 206 fails the operation with the response reader's
// validation error, whatever its body (which the error keeps, bounded, under
// the response-data key): nothing is written and the target is not touched.
//
// Progress goes to both blocks: the download progress block of the base
// (bytes of the step, bytes read by this request, bytes it announced) on the
// completion queue, and the progressive block with the six values below.
//
// The operation loads through the platform's URL loading system (so the
// URL protocol interceptor applies), on the request operations' session.
//
// Thread safety: every public member may be called from any thread.
// Transfer events arrive on the loading system's threads; responseObject()
// and deleteTempFileWithError() hold the operation's own lock; progress is
// delivered asynchronously on the progress queue (the main queue unless
// set), so a callback may see counters that already moved on.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "MUPFoundationNetworking/MUPHTTPRequestOperation.h"
#include "plat/DispatchQueue.h"
#include "plat/HTTPResponseSerializer.h"
#include "plat/URLSession.h"

class MUPDownloadRequestOperation : public MUPHTTPRequestOperation {
public:
    /// (operation, bytes of this chunk, total bytes read by the operation,
    /// expected length of the response, bytes of the file so far, size of the
    /// whole resource as the last response announced it).
    using ProgressBlock = std::function<void(const std::shared_ptr<MUPDownloadRequestOperation>&, std::uint64_t,
                                             std::int64_t, std::int64_t, std::int64_t, std::int64_t)>;
    using Success = std::function<void(const std::shared_ptr<MUPDownloadRequestOperation>&, const plat::Value&)>;
    using Failure = std::function<void(const std::shared_ptr<MUPDownloadRequestOperation>&, const plat::Error&)>;

    static constexpr const char* kIncompleteFolderName = "Incomplete";
    /// The most of a refused answer's body that its error keeps.
    static constexpr std::size_t kMaxErrorBodyBytes = 256 * 1024;

    /// The same as the form below without a file identifier.
    static std::shared_ptr<MUPDownloadRequestOperation> initWithRequest(const plat::URLRequest& request,
                                                                        const std::string& targetPath,
                                                                        bool shouldResume);
    /// `targetPath` is a path or a "file" URL; an existing folder means "the
    /// URL's last path component inside it". Null when no partial file can be
    /// opened.
    static std::shared_ptr<MUPDownloadRequestOperation> initWithRequest(
        const plat::URLRequest& request, const std::optional<std::string>& fileIdentifier,
        const std::string& targetPath, bool shouldResume);
    ~MUPDownloadRequestOperation() override;

    std::string className() const override { return "MUPDownloadRequestOperation"; }
    void cancel() override;

    /// Sets "Range: bytes=<partial size - 1>-" on the operation's request when
    /// resuming and the partial file holds more than 1 byte.
    bool updateByteStartRangeForRequest();
    /// True when there is no partial file or it was removed.
    bool deleteTempFileWithError(plat::Error* error);
    /// The partial file's path; nothing without a target and an identifier,
    /// or when the partial-file folder cannot be made.
    std::optional<std::string> tempPath() const;
    void setTempPath(std::string path);

    void setProgressiveDownloadProgressBlock(ProgressBlock block);
    void setProgressiveDownloadCallbackQueue(std::shared_ptr<plat::DispatchQueue> queue);
    /// Success when error() is empty after responseObject() was read, else
    /// failure; on the completion queue (the main queue unless set). Replaces
    /// the base's callbacks, which creation clears.
    void setCompletionBlockWithSuccess(Success success, Failure failure);

    /// Stops the transfer without finishing the operation and asks for the
    /// rest of the file on resume().
    void pause();
    void resume();
    bool isPaused() const;

    /// Once finished: the target path when the partial file was moved there;
    /// for a cancelled operation, deletes the partial file when asked to.
    plat::Value responseObject();
    /// The file or validation error when there is one, else the load's error
    /// (through the error handler when one is set).
    std::optional<plat::Error> error() override;

    /// 200-299 (416 is not accepted: it means the partial file is stale).
    std::shared_ptr<plat::HTTPResponseSerializer> responseSerializer() const;

    /// The request as it is sent now (with its Range once one was set).
    plat::URLRequest request() const;
    std::shared_ptr<plat::URLResponse> response() const;
    std::shared_ptr<plat::HTTPURLResponse> HTTPResponse() const;

    bool shouldOverwrite() const;
    void setShouldOverwrite(bool overwrite);
    bool shouldResume() const { return shouldResume_; }
    bool isDeletingTempFileOnCancel() const;
    void setDeleteTempFileOnCancel(bool remove);
    std::string targetPath() const;
    std::optional<std::string> fileIdentifier() const { return fileIdentifier_; }
    std::int64_t totalContentLength() const;
    std::int64_t offsetContentLength() const;
    std::int64_t totalBytesReadPerDownload() const;

    /// The partial-file folder (made when missing), or nothing when it cannot
    /// be made.
    static std::optional<std::string> cacheFolder();
    /// 32 lowercase hexadecimal digits of the MD5 of the text's bytes.
    static std::string md5StringForString(const std::string& text);
    /// Size in bytes; 0 for a missing file or on error.
    static std::uint64_t fileSizeForPath(const std::string& path);

protected:
    void main() override;

private:
    struct Tag {};
    class TaskDelegate;
    class PartialFile;
    friend class TaskDelegate;

public:
    MUPDownloadRequestOperation(Tag, const plat::URLRequest& request, std::optional<std::string> fileIdentifier,
                                std::string targetPath, bool shouldResume);

private:
    bool openOutput(bool append);
    void startTask();
    void taskDidReceiveResponse(std::uint64_t task, const std::shared_ptr<plat::URLResponse>& response);
    void taskDidReceiveData(std::uint64_t task, const plat::Data& data);
    void taskDidComplete(std::uint64_t task, const std::optional<plat::Error>& error);
    plat::Error rejectedStatusError() const;
    void discardStalePartialFile(const std::shared_ptr<plat::HTTPURLResponse>& response);
    std::shared_ptr<plat::DispatchQueue> progressQueue() const;

    const bool shouldResume_;
    const std::optional<std::string> fileIdentifier_;
    const std::shared_ptr<plat::HTTPResponseSerializer> serializer_;
    const std::string targetPath_;

    mutable std::recursive_mutex resultLock_;  // the operation's own lock: result and partial-file removal
    std::optional<plat::Value> responseObject_;

    mutable std::mutex mutex_;  // guards everything below
    std::optional<plat::Error> fileError_;
    std::optional<plat::Error> loadError_;
    bool shouldOverwrite_ = false;
    bool deleteTempFileOnCancel_ = false;
    bool paused_ = false;
    std::string tempPathField_;  // kept for callers; tempPath() always computes the path
    plat::URLRequest request_;
    std::shared_ptr<plat::URLResponse> response_;
    std::shared_ptr<plat::URLSessionDataTask> task_;
    std::unique_ptr<PartialFile> output_;
    std::int64_t totalContentLength_ = 0;
    std::int64_t offsetContentLength_ = 0;
    std::int64_t totalBytesReadPerDownload_ = 0;
    std::int64_t totalBytesRead_ = 0;
    bool statusRejected_ = false;  // the current answer is neither 200 nor 206: its body is the error's
    plat::Data errorBody_;         // that body, up to kMaxErrorBodyBytes
    std::shared_ptr<plat::DispatchQueue> progressQueue_;
    ProgressBlock progress_;
};

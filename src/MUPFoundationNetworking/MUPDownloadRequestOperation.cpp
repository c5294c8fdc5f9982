#include "MUPFoundationNetworking/MUPDownloadRequestOperation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "plat/Digest.h"
#include "plat/FileManager.h"
#include "plat/HTTPURLResponse.h"
#include "plat/SafePath.h"
#include "plat/Sandbox.h"
#include "plat/URL.h"
#include "plat/URLError.h"
#include "plat/UniqueFd.h"

namespace {

plat::Error posixError(int code, const std::string& what, const std::string& path) {
    return plat::Error::make(plat::kPOSIXErrorDomain, code, what + " " + path + ": " + std::strerror(code));
}

// "bytes 999-4999/5000" split at blanks, "-" and "/".
std::vector<std::string> contentRangeParts(const std::string& text) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == '-' || c == '/') {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    parts.push_back(current);
    return parts;
}

std::optional<std::int64_t> toInt64(const std::string& text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The target path of a text that may be a "file" URL.
std::string pathOfTarget(const std::string& target) {
    if (target.rfind("file:", 0) == 0) {
        if (auto url = plat::URL::URLWithString(target); url && url->isFileURL()) return url->path();
    }
    return target;
}

}  // namespace

// The partial file opened for writing: appended to, or written from the start.
class MUPDownloadRequestOperation::PartialFile {
public:
    static std::unique_ptr<PartialFile> open(const std::string& path, bool append) {
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
        plat::UniqueFd fd(::open(path.c_str(), flags, 0666));
        if (!fd) return nullptr;
        return std::unique_ptr<PartialFile>(new PartialFile(std::move(fd), path));
    }

    /// 0 or the errno of a failed write.
    int write(const plat::Data& data) {
        std::size_t done = 0;
        while (done < data.size()) {
            ssize_t n = ::write(fd_.get(), data.data() + done, data.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += static_cast<std::size_t>(n);
        }
        return 0;
    }

    const std::string& path() const { return path_; }

private:
    PartialFile(plat::UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}
    plat::UniqueFd fd_;
    std::string path_;
};

// Events of one transfer, delivered on the loading system's threads. A
// transfer replaced by pause() and resume() may still report; the operation
// drops reports of any task but its current one.
class MUPDownloadRequestOperation::TaskDelegate final : public plat::URLSessionDelegate {
public:
    explicit TaskDelegate(std::weak_ptr<MUPDownloadRequestOperation> op) : op_(std::move(op)) {}

    void didReceiveResponse(plat::URLSession&, plat::URLSessionDataTask& task,
                            const std::shared_ptr<plat::URLResponse>& response,
                            std::function<void(plat::URLSessionResponseDisposition)> completion) override {
        if (auto op = op_.lock()) op->taskDidReceiveResponse(task.taskIdentifier(), response);
        completion(plat::URLSessionResponseDisposition::Allow);
    }
    void didReceiveData(plat::URLSession&, plat::URLSessionDataTask& task, const plat::Data& data) override {
        if (auto op = op_.lock()) op->taskDidReceiveData(task.taskIdentifier(), data);
    }
    void didCompleteWithError(plat::URLSession&, plat::URLSessionTask& task,
                              const std::optional<plat::Error>& error) override {
        if (auto op = op_.lock()) op->taskDidComplete(task.taskIdentifier(), error);
    }

private:
    std::weak_ptr<MUPDownloadRequestOperation> op_;
};

std::shared_ptr<MUPDownloadRequestOperation> MUPDownloadRequestOperation::initWithRequest(
    const plat::URLRequest& request, const std::string& targetPath, bool shouldResume) {
    return initWithRequest(request, std::nullopt, targetPath, shouldResume);
}

std::shared_ptr<MUPDownloadRequestOperation> MUPDownloadRequestOperation::initWithRequest(
    const plat::URLRequest& request, const std::optional<std::string>& fileIdentifier, const std::string& targetPath,
    bool shouldResume) {
    // The target: a folder means the URL's last path component inside it (the
    // MD5 name of the URL when that component is no safe file name).
    std::string target = pathOfTarget(targetPath);
    if (!target.empty() && plat::FileManager::isDirectory(target)) {
        auto url = plat::URL::URLWithString(request.url());
        std::string name = url ? url->lastPathComponent() : std::string();
        if (!plat::SafePath::isSafeFileName(name)) name = md5StringForString(request.url());
        auto joined = plat::SafePath::join(target, name);
        target = joined.ok() ? joined.value() : target + "/" + md5StringForString(request.url());
    }

    auto op = std::make_shared<MUPDownloadRequestOperation>(Tag{}, request, fileIdentifier, target, shouldResume);
    auto temp = op->tempPath();
    if (!temp) return nullptr;
    bool ranged = op->updateByteStartRangeForRequest();
    if (!ranged) {
        // Made only when missing: an existing partial file stays as it is here.
        plat::UniqueFd created(::open(temp->c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666));
    }
    MUPSystemConsole::print(*temp);
    if (!op->openOutput(ranged)) return nullptr;
    return op;
}

MUPDownloadRequestOperation::MUPDownloadRequestOperation(Tag, const plat::URLRequest& request,
                                                         std::optional<std::string> fileIdentifier,
                                                         std::string targetPath, bool shouldResume)
    : MUPHTTPRequestOperation(request),
      shouldResume_(shouldResume),
      fileIdentifier_(std::move(fileIdentifier)),
      serializer_(plat::HTTPResponseSerializer::serializer()),
      targetPath_(std::move(targetPath)),
      request_(request) {
    serializer_->setAcceptableStatusCodes({{200, 299}});
}

MUPDownloadRequestOperation::~MUPDownloadRequestOperation() = default;

std::shared_ptr<plat::HTTPResponseSerializer> MUPDownloadRequestOperation::responseSerializer() const {
    return serializer_;
}

std::optional<std::string> MUPDownloadRequestOperation::cacheFolder() {
    // Below the current temporary folder (tests give each case its own home).
    std::string folder = plat::Sandbox::temporaryDirectory() + "/" + kIncompleteFolderName;
    if (!plat::FileManager::createDirectory(folder, true).ok()) {
        MUPSystemConsole::print("Failed to create cache directory at " + folder);
        return std::nullopt;
    }
    return folder;
}

std::string MUPDownloadRequestOperation::md5StringForString(const std::string& text) {
    return plat::Digest::hexString(plat::DigestAlgorithm::MD5, plat::dataFromString(text));
}

std::uint64_t MUPDownloadRequestOperation::fileSizeForPath(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::string> MUPDownloadRequestOperation::tempPath() const {
    std::string target = targetPath();
    std::string name;
    if (fileIdentifier_ && plat::SafePath::isSafeFileName(*fileIdentifier_)) {
        name = *fileIdentifier_;
    } else if (!target.empty()) {
        name = md5StringForString(target);
    } else if (fileIdentifier_ && !fileIdentifier_->empty()) {
        name = md5StringForString(*fileIdentifier_);
    } else {
        return std::nullopt;
    }
    auto folder = cacheFolder();
    if (!folder) return std::nullopt;
    auto joined = plat::SafePath::join(*folder, name);
    if (!joined.ok()) return std::nullopt;
    return joined.value();
}

void MUPDownloadRequestOperation::setTempPath(std::string path) {
    std::lock_guard<std::mutex> lock(mutex_);
    tempPathField_ = std::move(path);
}

bool MUPDownloadRequestOperation::openOutput(bool append) {
    auto temp = tempPath();
    auto file = temp ? PartialFile::open(*temp, append) : nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    output_ = std::move(file);
    return output_ != nullptr;
}

bool MUPDownloadRequestOperation::updateByteStartRangeForRequest() {
    if (!shouldResume_) return false;
    auto temp = tempPath();
    std::uint64_t size = temp ? fileSizeForPath(*temp) : 0;
    if (size <= 1) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    plat::URLRequest copy(request_);
    copy.setValueForHTTPHeaderField("bytes=" + std::to_string(size - 1) + "-", "Range");
    request_ = std::move(copy);
    return true;
}

bool MUPDownloadRequestOperation::deleteTempFileWithError(plat::Error* error) {
    std::lock_guard<std::recursive_mutex> hold(resultLock_);
    auto temp = tempPath();
    if (!temp || !plat::FileManager::exists(*temp)) return true;
    auto removed = plat::FileManager::remove(*temp);
    if (!removed.ok()) {
        if (error) *error = removed.error();
        return false;
    }
    return true;
}

void MUPDownloadRequestOperation::setProgressiveDownloadProgressBlock(ProgressBlock block) {
    std::lock_guard<std::mutex> lock(mutex_);
    progress_ = std::move(block);
}

void MUPDownloadRequestOperation::setProgressiveDownloadCallbackQueue(std::shared_ptr<plat::DispatchQueue> queue) {
    std::lock_guard<std::mutex> lock(mutex_);
    progressQueue_ = std::move(queue);
}

std::shared_ptr<plat::DispatchQueue> MUPDownloadRequestOperation::progressQueue() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return progressQueue_ ? progressQueue_ : plat::DispatchQueue::main();
}

void MUPDownloadRequestOperation::setCompletionBlockWithSuccess(Success success, Failure failure) {
    std::weak_ptr<MUPDownloadRequestOperation> weak =
        std::static_pointer_cast<MUPDownloadRequestOperation>(shared_from_this());
    setCompletionBlock([weak, success = std::move(success), failure = std::move(failure)] {
        auto self = weak.lock();
        if (!self) return;
        plat::DispatchQueue::global()->async([self, success, failure] {
            plat::Value object = self->responseObject();
            auto error = self->error();
            auto queue = self->completionQueue() ? self->completionQueue() : plat::DispatchQueue::main();
            queue->async([self, success, failure, object, error] {
                if (error) {
                    if (failure) failure(self, *error);
                } else if (success) {
                    success(self, object);
                }
            });
        });
    });
}

void MUPDownloadRequestOperation::main() {
    if (isCancelled()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            loadError_ = plat::makeURLError(plat::URLErrorCancelled, request_.url(), "cancelled");
        }
        finish();
        return;
    }
    startTask();
}

void MUPDownloadRequestOperation::startTask() {
    std::shared_ptr<plat::URLSessionDataTask> task;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task = operationSession()->dataTaskWithRequest(request_);
        task->setDelegate(
            std::make_shared<TaskDelegate>(std::static_pointer_cast<MUPDownloadRequestOperation>(shared_from_this())));
        task_ = task;
    }
    task->resume();
    if (isCancelled()) task->cancel();
}

void MUPDownloadRequestOperation::cancel() {
    if (isFinished()) return;
    MUPHTTPRequestOperation::cancel();
    std::shared_ptr<plat::URLSessionDataTask> task;
    bool paused;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task = task_;
        paused = paused_;
        paused_ = false;
        if (!loadError_) loadError_ = plat::makeURLError(plat::URLErrorCancelled, request_.url(), "cancelled");
    }
    if (task) task->cancel();
    // A paused operation has no transfer that would finish it.
    if (paused && isExecuting()) finish();
}

void MUPDownloadRequestOperation::pause() {
    std::shared_ptr<plat::URLSessionDataTask> task;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (paused_ || !isExecuting() || !task_) return;
        paused_ = true;
        task = std::move(task_);
        output_.reset();
    }
    task->cancel();
    updateByteStartRangeForRequest();
}

void MUPDownloadRequestOperation::resume() {
    bool ranged;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!paused_ || isCancelled()) return;
        paused_ = false;
        ranged = request_.valueForHTTPHeaderField("Range").has_value();
    }
    if (!openOutput(ranged)) {
        int code = errno;
        auto temp = tempPath();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            fileError_ = posixError(code, "cannot open", temp.value_or(""));
        }
        finish();
        return;
    }
    startTask();
}

bool MUPDownloadRequestOperation::isPaused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paused_;
}

void MUPDownloadRequestOperation::discardStalePartialFile(const std::shared_ptr<plat::HTTPURLResponse>& response) {
    // Called with mutex_ held.
    output_.reset();
    plat::Error validation;
    serializer_->validateResponse(response.get(), plat::Data(), &validation);
    fileError_ = validation.domain().empty()
                     ? plat::Error::make(plat::kResponseSerializationErrorDomain, 416, "range not satisfiable")
                     : validation;
    request_.setValueForHTTPHeaderField(std::nullopt, "Range");
    // The next attempt starts from zero: without a partial file it sends no Range.
    if (auto temp = tempPath(); temp && !plat::FileManager::remove(*temp).ok()) (void)::truncate(temp->c_str(), 0);
}

void MUPDownloadRequestOperation::taskDidReceiveResponse(std::uint64_t task,
                                                         const std::shared_ptr<plat::URLResponse>& response) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!task_ || task_->taskIdentifier() != task) return;
    response_ = response;
    statusRejected_ = false;
    errorBody_.clear();
    auto http = std::dynamic_pointer_cast<plat::HTTPURLResponse>(response);
    if (!http) return;

    std::int64_t whole = response->expectedContentLength();
    std::int64_t offset = 0;
    int status = http->statusCode();
    if (status == 416) {
        discardStalePartialFile(http);
        return;
    }
    if (status == 206) {
        auto range = http->valueForHTTPHeaderField("Content-Range").value_or("");
        if (range.rfind("bytes", 0) == 0) {
            auto parts = contentRangeParts(range);
            if (parts.size() == 4) {
                offset = toInt64(parts[1]).value_or(0);
                whole = toInt64(parts[3]).value_or(whole);
            }
        }
    } else if (status != 200) {
        // Neither the file nor its stream is touched; the body is kept for the error.
        statusRejected_ = true;
        return;
    }
    totalBytesReadPerDownload_ = 0;
    offsetContentLength_ = offset < 0 ? 0 : offset;
    totalContentLength_ = whole;

    auto temp = tempPath();
    if (!temp) return;
    if (static_cast<std::int64_t>(fileSizeForPath(*temp)) != offsetContentLength_) {
        output_.reset();
        if (offsetContentLength_ > 0 && ::truncate(temp->c_str(), offsetContentLength_) != 0) {
            fileError_ = posixError(errno, "cannot truncate", *temp);
            return;
        }
        output_ = PartialFile::open(*temp, offsetContentLength_ > 0);
        if (!output_) fileError_ = posixError(errno, "cannot open", *temp);
    }
}

void MUPDownloadRequestOperation::taskDidReceiveData(std::uint64_t task, const plat::Data& data) {
    ProgressBlock progress;
    std::int64_t totalRead = 0, expected = -1, fileSoFar = 0, whole = 0, readThisRequest = -1;
    std::shared_ptr<plat::URLSessionDataTask> cancelling;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!task_ || task_->taskIdentifier() != task) return;
        if (statusRejected_) {
            std::size_t room = kMaxErrorBodyBytes - std::min(kMaxErrorBodyBytes, errorBody_.size());
            errorBody_.insert(errorBody_.end(), data.begin(), data.begin() + std::min(room, data.size()));
            return;
        }
        plat::Error validation;
        if (!serializer_->validateResponse(response_.get(), data, &validation)) {
            fileError_ = validation;
            return;
        }
        if (!output_) return;
        if (int failed = output_->write(data)) {
            fileError_ = posixError(failed, "cannot write", output_->path());
            cancelling = task_;
        } else {
            totalBytesRead_ += static_cast<std::int64_t>(data.size());
            totalBytesReadPerDownload_ += static_cast<std::int64_t>(data.size());
            progress = progress_;
            totalRead = totalBytesRead_;
            expected = response_ ? response_->expectedContentLength() : -1;
            fileSoFar = totalBytesReadPerDownload_ + offsetContentLength_;
            whole = totalContentLength_;
            readThisRequest = totalBytesReadPerDownload_;
        }
    }
    if (cancelling) cancelling->cancel();
    if (readThisRequest < 0) return;
    deliverProgress(false, data.size(), readThisRequest, expected);
    if (!progress) return;
    auto self = std::static_pointer_cast<MUPDownloadRequestOperation>(shared_from_this());
    std::uint64_t bytes = data.size();
    progressQueue()->async([self, progress, bytes, totalRead, expected, fileSoFar, whole] {
        progress(self, bytes, totalRead, expected, fileSoFar, whole);
    });
}

plat::Error MUPDownloadRequestOperation::rejectedStatusError() const {
    // Called with mutex_ held. The reader's own check, narrowed to the two
    // answers that carry the file, so the error has the reader's form.
    auto strict = serializer_->copy();
    strict->setAcceptableStatusCodes({{200, 200}, {206, 206}});
    plat::Error validation;
    if (!strict->validateResponse(response_.get(), errorBody_, &validation) && !validation.domain().empty()) {
        return validation;
    }
    auto http = std::dynamic_pointer_cast<plat::HTTPURLResponse>(response_);
    return plat::Error::make(plat::kResponseSerializationErrorDomain, plat::URLErrorBadServerResponse,
                             "Request failed: " + std::to_string(http ? http->statusCode() : 0));
}

void MUPDownloadRequestOperation::taskDidComplete(std::uint64_t task, const std::optional<plat::Error>& error) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!task_ || task_->taskIdentifier() != task) return;  // a transfer that pause() replaced
        task_.reset();
        output_.reset();
        if (error && !loadError_) loadError_ = error;
        if (statusRejected_ && !fileError_) fileError_ = rejectedStatusError();
    }
    finish();
}

plat::Value MUPDownloadRequestOperation::responseObject() {
    std::lock_guard<std::recursive_mutex> hold(resultLock_);
    if (responseObject_) return *responseObject_;
    if (!isFinished()) return plat::Value();

    if (isCancelled()) {
        // A cancelled transfer reports the cancellation as its error, so this
        // comes before the error check.
        if (isDeletingTempFileOnCancel()) {
            plat::Error removal;
            if (!deleteTempFileWithError(&removal)) {
                std::lock_guard<std::mutex> lock(mutex_);
                fileError_ = removal;
            }
        }
        responseObject_ = plat::Value();
        return *responseObject_;
    }
    if (error()) {
        responseObject_ = plat::Value();
        return *responseObject_;
    }
    std::string target = targetPath();
    auto temp = tempPath();
    if (shouldOverwrite()) (void)plat::FileManager::remove(target);  // errors show in the move
    plat::Error moveError;
    bool moved = false;
    if (!temp) {
        moveError = plat::Error::make(plat::kPOSIXErrorDomain, ENOENT, "no partial file");
    } else if (!shouldOverwrite() && plat::FileManager::exists(target)) {
        moveError = plat::Error::make(plat::kPOSIXErrorDomain, EEXIST, "a file exists at " + target);
    } else {
        auto result = plat::FileManager::move(*temp, target);
        moved = result.ok();
        if (!moved) moveError = result.error();
    }
    if (!moved) {
        std::lock_guard<std::mutex> lock(mutex_);
        fileError_ = moveError;
        responseObject_ = plat::Value();
    } else {
        responseObject_ = plat::Value(target);
    }
    return *responseObject_;
}

std::optional<plat::Error> MUPDownloadRequestOperation::error() {
    std::optional<plat::Error> own;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        own = fileError_ ? fileError_ : loadError_;
    }
    auto handler = errorHandler();
    if (!handler) return own;
    return handler(std::static_pointer_cast<MUPHTTPRequestOperation>(shared_from_this()), own);
}

plat::URLRequest MUPDownloadRequestOperation::request() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return request_;
}

std::shared_ptr<plat::URLResponse> MUPDownloadRequestOperation::response() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return response_;
}

std::shared_ptr<plat::HTTPURLResponse> MUPDownloadRequestOperation::HTTPResponse() const {
    return std::dynamic_pointer_cast<plat::HTTPURLResponse>(response());
}

bool MUPDownloadRequestOperation::shouldOverwrite() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shouldOverwrite_;
}

void MUPDownloadRequestOperation::setShouldOverwrite(bool overwrite) {
    std::lock_guard<std::mutex> lock(mutex_);
    shouldOverwrite_ = overwrite;
}

bool MUPDownloadRequestOperation::isDeletingTempFileOnCancel() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return deleteTempFileOnCancel_;
}

void MUPDownloadRequestOperation::setDeleteTempFileOnCancel(bool remove) {
    std::lock_guard<std::mutex> lock(mutex_);
    deleteTempFileOnCancel_ = remove;
}

std::string MUPDownloadRequestOperation::targetPath() const { return targetPath_; }

std::int64_t MUPDownloadRequestOperation::totalContentLength() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return totalContentLength_;
}

std::int64_t MUPDownloadRequestOperation::offsetContentLength() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return offsetContentLength_;
}

std::int64_t MUPDownloadRequestOperation::totalBytesReadPerDownload() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return totalBytesReadPerDownload_;
}

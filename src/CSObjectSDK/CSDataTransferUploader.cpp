#include "CSObjectSDK/CSDataTransferUploader.h"

#include "CSObjectSDK/CSObjectEnvironment.h"
#include "CSObjectSDK/CSOperationHandlePool.h"
#include "CSObjectSDK/CSTransferSession.h"
#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/Digest.h"
#include "plat/FileManager.h"
#include "plat/Json.h"

namespace {

// The one manager of every object upload. It joins only identical GETs, so
// two uploads to the same address are always two requests.
/// The pool's one manager of every upload.
std::shared_ptr<MUPHttpRequestOperationManager> uploadManager(const std::string& taskId) {
    auto pool = CSOperationHandlePool::shareOperationHandle();
    pool->handleOperationWithTaskId(taskId);
    return pool->mupHttpRequestManager();
}

std::optional<std::string> uploadBase(bool hasSession) {
    if (!CSObjectEnvironment::hasUploadHostTable()) {
        CSObjectEnvironment::shareInstance()->setUploadHosts(CSObjectEnvironment::reqContentServiceUploadHost());
    }
    return CSObjectEnvironment::currentUploadURLWithIndex(0, hasSession);
}

}  // namespace

std::optional<CSDataTransferUploader::RemoteName> CSDataTransferUploader::splitRemotePath(
    const std::string& remotePath) {
    const auto slash = remotePath.rfind('/');
    if (slash == std::string::npos) {
        if (remotePath.empty()) return std::nullopt;
        return RemoteName{remotePath, ""};
    }
    RemoteName parts{remotePath.substr(slash + 1), remotePath.substr(0, slash)};
    if (parts.name.empty()) return std::nullopt;
    return parts;
}

std::string CSDataTransferUploader::uploadTaskId(const std::string& remotePath, const std::string& localPath,
                                                 const std::string& fileMd5) {
    return plat::Digest::hexString(plat::DigestAlgorithm::MD5,
                                   plat::dataFromString("upload" + remotePath + localPath + fileMd5));
}

std::shared_ptr<CSDataTransferUploader> CSDataTransferUploader::init() {
    return std::make_shared<CSDataTransferUploader>();
}

std::optional<std::string> CSDataTransferUploader::uploadFile(const std::string& localPath,
                                                              const std::string& remotePath,
                                                              std::shared_ptr<IGetSession> session, Admit admit,
                                                              Finished finished) {
    auto remoteName = splitRemotePath(remotePath);
    if (!remoteName) {
        MUPLogError("remote path names no file: %@", remotePath);
        return std::nullopt;
    }
    auto bytes = plat::FileManager::readFile(localPath);
    if (!bytes) {
        MUPLogError("参数错误");
        return std::nullopt;
    }
    const std::string taskId =
        uploadTaskId(remotePath, localPath, plat::Digest::hexString(plat::DigestAlgorithm::MD5, *bytes));
    {
        std::lock_guard lock(mutex_);
        if (taskId_ == taskId) {
            MUPLogWarn("相同的任务");
            return std::nullopt;
        }
        if (!taskId_.empty()) return std::nullopt;  // one upload per uploader
        taskId_ = taskId;
        localPath_ = localPath;
        remotePath_ = remotePath;
        remoteName_ = std::move(*remoteName);
        provider_ = std::move(session);
        bytes_ = std::move(bytes).value();
        finished_ = std::move(finished);
    }
    if (admit && !admit(taskId)) return std::nullopt;
    if (!send(0)) return std::nullopt;
    return taskId;
}

void CSDataTransferUploader::addUploadProcessListen(std::shared_ptr<CSUploadProcessListener> listener,
                                                    const std::string&) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

void CSDataTransferUploader::removeUploadProcessListen(const std::shared_ptr<CSUploadProcessListener>&,
                                                       const std::string&) {
    std::lock_guard lock(mutex_);
    listener_.reset();
}

std::shared_ptr<CSUploadProcessListener> CSDataTransferUploader::uploadProcessListener() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

bool CSDataTransferUploader::send(int retry) {
    const auto base = uploadBase(provider_ != nullptr);
    if (!base) {
        MUPLogError("no upload host for %@", taskId_);
        return false;
    }
    const auto session = CSTransferSession::take(provider_);
    if (!session) {
        MUPLogError("session为空");
        return false;
    }
    MUPLogDebug("path = %@,name = %@", remoteName_.directory, remoteName_.name);
    const std::string url = CSTransferSession::address(*base, "upload", plat::Dictionary{{"session", *session}});
    const plat::Dictionary fields{{"name", remoteName_.name}, {"path", remoteName_.directory}};
    std::weak_ptr<CSDataTransferUploader> weak = std::static_pointer_cast<CSDataTransferUploader>(shared_from_this());
    auto operation = uploadManager(taskId_)->POSTConstructingBodyWithBlockUploadProgressBlock(
        url, plat::Value(fields),
        [weak](plat::MultipartFormData& form) {
            if (auto self = weak.lock()) {
                form.appendPartWithFileData(self->bytes_, "file", self->remoteName_.name, "image/jpeg");
            }
        },
        [weak](std::int64_t bytes, std::int64_t total, std::int64_t expected) {
            auto self = weak.lock();
            if (!self) return;
            if (auto listener = self->uploadProcessListener()) listener->notifyProgress(bytes, total, expected);
        },
        [weak](const std::shared_ptr<MUPHTTPRequestOperation>& operation, const plat::Value& answer) {
            if (auto self = weak.lock()) self->answered(operation, answer);
        },
        [weak, retry](const std::shared_ptr<MUPHTTPRequestOperation>& operation, const plat::Error& error) {
            if (auto self = weak.lock()) self->failed(operation, error, retry);
        });
    if (operation) {
        std::lock_guard lock(mutex_);
        uploadOperations_[taskId_] = operation;
    }
    return true;
}

void CSDataTransferUploader::answered(const std::shared_ptr<MUPHTTPRequestOperation>& operation,
                                      const plat::Value& answer) {
    plat::Value json = answer;
    if (!json.getDictionary() && operation) {
        auto parsed = plat::Json::parse(operation->responseData());
        if (parsed) json = *parsed;
    }
    if (auto listener = uploadProcessListener()) listener->notifySuccess(CSObjectDentry::fromJSON(json));
    finish();
}

void CSDataTransferUploader::failed(const std::shared_ptr<MUPHTTPRequestOperation>& operation, const plat::Error& error,
                                    int retry) {
    std::string text = operation ? operation->responseString() : std::string();
    if (text.empty()) text = CSTransferSession::answerTextOf(error);
    if (CSTransferSession::isExpiredAnswer(text) && retry < CSTransferSession::kMaxSessionRetries) {
        MUPLogInfo("session expired, retrying %@ with a fresh session", taskId_);
        if (send(retry + 1)) return;
    }
    if (auto listener = uploadProcessListener()) listener->notifyFailure(error);
    finish();
}

std::map<std::string, std::shared_ptr<MUPHTTPRequestOperation>> CSDataTransferUploader::uploadOperations() const {
    std::lock_guard lock(mutex_);
    return uploadOperations_;
}

void CSDataTransferUploader::finish() {
    Finished finished;
    {
        std::lock_guard lock(mutex_);
        uploadOperations_.erase(taskId_);
        finished = std::move(finished_);
        finished_ = nullptr;
    }
    if (finished) finished(taskId_);
}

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

} // namespace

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

std::shared_ptr<CSDataTransferUploader> CSDataTransferUploader::initWithFile(const std::string& localPath,
                                                                            const std::string& remotePath,
                                                                            std::shared_ptr<IGetSession> provider) {
    auto remoteName = splitRemotePath(remotePath);
    if (!remoteName) {
        MUPLogError("remote path names no file: %@", remotePath);
        return nullptr;
    }
    auto bytes = plat::FileManager::readFile(localPath);
    if (!bytes) {
        MUPLogError("参数错误");
        return nullptr;
    }
    const std::string md5 = plat::Digest::hexString(plat::DigestAlgorithm::MD5, *bytes);
    std::string taskId = uploadTaskId(remotePath, localPath, md5);
    return std::make_shared<CSDataTransferUploader>(localPath, remotePath, std::move(*remoteName),
                                                    std::move(provider), std::move(bytes).value(),
                                                    std::move(taskId));
}

CSDataTransferUploader::CSDataTransferUploader(std::string localPath, std::string remotePath,
                                               RemoteName remoteName, std::shared_ptr<IGetSession> provider,
                                               plat::Data bytes, std::string taskId)
    : localPath_(std::move(localPath)),
      remotePath_(std::move(remotePath)),
      remoteName_(std::move(remoteName)),
      provider_(std::move(provider)),
      bytes_(std::move(bytes)),
      taskId_(std::move(taskId)) {}

void CSDataTransferUploader::setListener(std::shared_ptr<CSUploadProcessListener> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

std::shared_ptr<CSUploadProcessListener> CSDataTransferUploader::listener() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

bool CSDataTransferUploader::start(Finished finished) {
    {
        std::lock_guard lock(mutex_);
        finished_ = std::move(finished);
    }
    return send(0);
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
    std::weak_ptr<CSDataTransferUploader> weak =
        std::static_pointer_cast<CSDataTransferUploader>(shared_from_this());
    uploadManager(taskId_)->POSTConstructingBodyWithBlockUploadProgressBlock(
        url, plat::Value(fields),
        [weak](plat::MultipartFormData& form) {
            if (auto self = weak.lock()) {
                form.appendPartWithFileData(self->bytes_, "file", self->remoteName_.name, "image/jpeg");
            }
        },
        [weak](std::int64_t bytes, std::int64_t total, std::int64_t expected) {
            auto self = weak.lock();
            if (!self) return;
            if (auto listener = self->listener()) listener->notifyProgress(bytes, total, expected);
        },
        [weak](const std::shared_ptr<MUPHTTPRequestOperation>& operation, const plat::Value& answer) {
            if (auto self = weak.lock()) self->answered(operation, answer);
        },
        [weak, retry](const std::shared_ptr<MUPHTTPRequestOperation>& operation, const plat::Error& error) {
            if (auto self = weak.lock()) self->failed(operation, error, retry);
        });
    return true;
}

void CSDataTransferUploader::answered(const std::shared_ptr<MUPHTTPRequestOperation>& operation,
                                      const plat::Value& answer) {
    plat::Value json = answer;
    if (!json.getDictionary() && operation) {
        auto parsed = plat::Json::parse(operation->responseData());
        if (parsed) json = *parsed;
    }
    if (auto listener = this->listener()) listener->notifySuccess(CSObjectDentry::fromJSON(json));
    finish();
}

void CSDataTransferUploader::failed(const std::shared_ptr<MUPHTTPRequestOperation>& operation,
                                    const plat::Error& error, int retry) {
    std::string text = operation ? operation->responseString() : std::string();
    if (text.empty()) text = CSTransferSession::answerTextOf(error);
    if (CSTransferSession::isExpiredAnswer(text) && retry < CSTransferSession::kMaxSessionRetries) {
        MUPLogInfo("session expired, retrying %@ with a fresh session", taskId_);
        if (send(retry + 1)) return;
    }
    if (auto listener = this->listener()) listener->notifyFailure(error);
    finish();
}

void CSDataTransferUploader::finish() {
    Finished finished;
    {
        std::lock_guard lock(mutex_);
        finished = std::move(finished_);
        finished_ = nullptr;
    }
    if (finished) finished(taskId_);
}

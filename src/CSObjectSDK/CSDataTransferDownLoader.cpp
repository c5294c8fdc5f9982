#include "CSObjectSDK/CSDataTransferDownLoader.h"

#include "CSObjectSDK/CSObjectEnvironment.h"
#include "CSObjectSDK/CSTransferSession.h"
#include "MUPFoundationNetworking/MUPDownloadRequestOperation.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/Digest.h"
#include "plat/FileManager.h"

namespace {

std::optional<std::string> downloadBase() {
    if (!CSObjectEnvironment::hasDownloadHostTable()) {
        CSObjectEnvironment::shareInstance()->setDownloadHosts(CSObjectEnvironment::reqContentServiceDownloadHost());
    }
    return CSObjectEnvironment::currentDownURLWithIndex(0, true);
}

}  // namespace

std::string CSDataTransferDownLoader::downloadTaskId(const std::string& remotePath, const std::string& localPath) {
    return plat::Digest::hexString(plat::DigestAlgorithm::MD5,
                                   plat::dataFromString("download" + remotePath + localPath));
}

CSObjectDownload::CSObjectDownload(std::string remotePath, std::string localPath, std::shared_ptr<IGetSession> provider,
                                   std::string taskId)
    : remotePath_(std::move(remotePath)),
      localPath_(std::move(localPath)),
      provider_(std::move(provider)),
      taskId_(std::move(taskId)) {}

void CSObjectDownload::setListener(std::shared_ptr<CSDownloadProcessListener> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

std::shared_ptr<CSDownloadProcessListener> CSObjectDownload::listener() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

bool CSObjectDownload::start(Finished finished) {
    {
        std::lock_guard lock(mutex_);
        finished_ = std::move(finished);
    }
    return send(0);
}

void CSObjectDownload::stop() {
    std::shared_ptr<MUPDownloadRequestOperation> operation;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        operation = operation_;
    }
    if (operation) operation->cancel();
    finish();
}

bool CSObjectDownload::send(int retry) {
    const auto base = downloadBase();
    if (!base) {
        MUPLogError("no download host for %@", taskId_);
        return false;
    }
    const auto session = CSTransferSession::take(provider_, 1);
    if (!session) {
        MUPLogError("session为空");
        return false;
    }
    const std::string url =
        CSTransferSession::address(*base, "download", plat::Dictionary{{"session", *session}, {"path", remotePath_}});
    auto operation = MUPDownloadRequestOperation::initWithRequest(plat::URLRequest(url), localPath_, false);
    if (!operation) return false;
    operation->setShouldOverwrite(true);
    MUPLogDebug("临时路径---%@", operation->tempPath().value_or(""));
    std::weak_ptr<CSObjectDownload> weak = std::static_pointer_cast<CSObjectDownload>(shared_from_this());
    operation->setProgressiveDownloadProgressBlock([weak](const auto&, std::uint64_t bytes, std::int64_t, std::int64_t,
                                                          std::int64_t fileSoFar, std::int64_t whole) {
        auto self = weak.lock();
        if (!self) return;
        if (auto listener = self->listener()) {
            listener->notifyProgress(static_cast<std::int64_t>(bytes), fileSoFar, whole);
        }
    });
    operation->setCompletionBlockWithSuccess(
        [weak](const auto&, const plat::Value&) {
            auto self = weak.lock();
            if (!self) return;
            if (auto listener = self->listener()) listener->notifySuccess(true);
            self->finish();
        },
        [weak, retry](const auto&, const plat::Error& error) {
            if (auto self = weak.lock()) self->failed(error, retry);
        });
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return false;
        operation_ = operation;
    }
    operation->start();
    return true;
}

void CSObjectDownload::failed(const plat::Error& error, int retry) {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
    }
    if (CSTransferSession::isExpiredAnswer(CSTransferSession::answerTextOf(error)) &&
        retry < CSTransferSession::kMaxSessionRetries) {
        MUPLogInfo("session expired, retrying %@ with a fresh session", taskId_);
        if (send(retry + 1)) return;
    }
    if (auto listener = this->listener()) listener->notifyFailure(error);
    finish();
}

void CSObjectDownload::finish() {
    Finished finished;
    {
        std::lock_guard lock(mutex_);
        finished = std::move(finished_);
        finished_ = nullptr;
    }
    if (finished) finished(taskId_);
}

void CSObjectDownload::pause() {
    std::shared_ptr<MUPDownloadRequestOperation> operation;
    {
        std::lock_guard lock(mutex_);
        operation = operation_;
    }
    if (operation) operation->pause();
}

void CSObjectDownload::resume() {
    std::shared_ptr<MUPDownloadRequestOperation> operation;
    {
        std::lock_guard lock(mutex_);
        operation = operation_;
    }
    if (operation) operation->resume();
}

// --- The shared downloader ---------------------------------------------------------

std::shared_ptr<CSDataTransferDownLoader> CSDataTransferDownLoader::shareDownloaderInstance() {
    static const auto instance = std::make_shared<CSDataTransferDownLoader>();
    return instance;
}

std::optional<std::string> CSDataTransferDownLoader::downloadFile(const std::string& remotePath,
                                                                  const std::string& localFilePath,
                                                                  std::shared_ptr<IGetSession> session, Admit admit,
                                                                  Finished finished) {
    const std::string taskId = downloadTaskId(remotePath, localFilePath);
    auto download = std::make_shared<CSObjectDownload>(remotePath, localFilePath, std::move(session), taskId);
    {
        std::lock_guard lock(mutex_);
        if (!downloadOperations_.emplace(taskId, download).second) {
            MUPLogWarn("同一个任务");
            return std::nullopt;
        }
    }
    auto leave = [this, taskId] {
        std::lock_guard lock(mutex_);
        downloadOperations_.erase(taskId);
    };
    if (admit && !admit(taskId)) {
        leave();
        return std::nullopt;
    }
    std::weak_ptr<CSDataTransferDownLoader> weak =
        std::static_pointer_cast<CSDataTransferDownLoader>(shared_from_this());
    const bool started = download->start([weak, finished](const std::string& id) {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            self->downloadOperations_.erase(id);
        }
        if (finished) finished(id);
    });
    if (!started) {
        leave();
        return std::nullopt;
    }
    return taskId;
}

std::shared_ptr<CSObjectDownload> CSDataTransferDownLoader::downloadOf(const std::string& taskId) const {
    std::lock_guard lock(mutex_);
    auto found = downloadOperations_.find(taskId);
    return found == downloadOperations_.end() ? nullptr : found->second;
}

void CSDataTransferDownLoader::stop(const std::string& taskId) {
    if (auto download = downloadOf(taskId)) download->stop();
}

void CSDataTransferDownLoader::pause(const std::string& taskId) {
    if (auto download = downloadOf(taskId)) download->pause();
}

void CSDataTransferDownLoader::startTask(const std::string& taskId) {
    if (auto download = downloadOf(taskId)) download->resume();
}

void CSDataTransferDownLoader::addDownloadProcessListen(std::shared_ptr<CSDownloadProcessListener> listener,
                                                        const std::string& taskId) {
    if (auto download = downloadOf(taskId)) download->setListener(std::move(listener));
}

void CSDataTransferDownLoader::removeDownloadProcessListen(const std::shared_ptr<CSDownloadProcessListener>&,
                                                           const std::string& taskId) {
    if (auto download = downloadOf(taskId)) download->setListener(nullptr);
}

std::shared_ptr<CSDownloadProcessListener> CSDataTransferDownLoader::downloadProcessListener(
    const std::string& taskId) const {
    auto download = downloadOf(taskId);
    return download ? download->listener() : nullptr;
}

std::shared_ptr<MUPDownloadRequestOperation> CSDataTransferDownLoader::quickDownload(
    const std::string&, const std::string&, const std::shared_ptr<CSDownloadProcessListener>&) {
    return nullptr;
}

std::shared_ptr<MUPDownloadRequestOperation> CSDataTransferDownLoader::continueDownload(
    const std::string&, const std::shared_ptr<CSDownloadProcessListener>&) {
    return nullptr;
}

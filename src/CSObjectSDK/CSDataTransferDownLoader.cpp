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

} // namespace

std::string CSDataTransferDownLoader::downloadTaskId(const std::string& remotePath, const std::string& localPath) {
    return plat::Digest::hexString(plat::DigestAlgorithm::MD5,
                                   plat::dataFromString("download" + remotePath + localPath));
}

std::shared_ptr<CSDataTransferDownLoader> CSDataTransferDownLoader::init(std::string remotePath, std::string localPath,
                                                                        std::shared_ptr<IGetSession> provider) {
    return std::make_shared<CSDataTransferDownLoader>(std::move(remotePath), std::move(localPath),
                                                      std::move(provider));
}

CSDataTransferDownLoader::CSDataTransferDownLoader(std::string remotePath, std::string localPath,
                                                   std::shared_ptr<IGetSession> provider)
    : remotePath_(std::move(remotePath)),
      localPath_(std::move(localPath)),
      provider_(std::move(provider)),
      taskId_(downloadTaskId(remotePath_, localPath_)) {}

void CSDataTransferDownLoader::setListener(std::shared_ptr<CSDownloadProcessListener> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

std::shared_ptr<CSDownloadProcessListener> CSDataTransferDownLoader::listener() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

bool CSDataTransferDownLoader::start(Finished finished) {
    {
        std::lock_guard lock(mutex_);
        finished_ = std::move(finished);
    }
    return send(0);
}

void CSDataTransferDownLoader::stop() {
    std::shared_ptr<MUPDownloadRequestOperation> operation;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        operation = operation_;
    }
    if (operation) operation->cancel();
    finish();
}

bool CSDataTransferDownLoader::send(int retry) {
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
    const std::string url = CSTransferSession::address(
        *base, "download", plat::Dictionary{{"session", *session}, {"path", remotePath_}});
    auto operation = MUPDownloadRequestOperation::initWithRequest(plat::URLRequest(url), localPath_, false);
    if (!operation) return false;
    operation->setShouldOverwrite(true);
    MUPLogDebug("临时路径---%@", operation->tempPath().value_or(""));
    std::weak_ptr<CSDataTransferDownLoader> weak =
        std::static_pointer_cast<CSDataTransferDownLoader>(shared_from_this());
    operation->setProgressiveDownloadProgressBlock(
        [weak](const auto&, std::uint64_t bytes, std::int64_t, std::int64_t, std::int64_t fileSoFar,
               std::int64_t whole) {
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

void CSDataTransferDownLoader::failed(const plat::Error& error, int retry) {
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

void CSDataTransferDownLoader::finish() {
    Finished finished;
    {
        std::lock_guard lock(mutex_);
        finished = std::move(finished_);
        finished_ = nullptr;
    }
    if (finished) finished(taskId_);
}

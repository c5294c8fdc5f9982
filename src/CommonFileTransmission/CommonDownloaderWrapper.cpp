#include "CommonFileTransmission/CommonDownloaderWrapper.h"

#include "ContentServiceSDK/CSDentry.h"

namespace {

/// Runs `act` on the transfer a cache entry holds: its download operation, else its request operation.
template <typename Act>
void withOperation(const CommonDownloaderWrapperCacheInfo& info, Act act) {
    if (info.downloadOperation) {
        act(*info.downloadOperation);
    } else if (info.requestOperation) {
        act(*info.requestOperation);
    }
}

}  // namespace

void CommonDownloaderWrapperCacheInfo::start() {
    withOperation(*this, [](auto& operation) { operation.start(); });
}

void CommonDownloaderWrapperCacheInfo::pause() {
    withOperation(*this, [](auto& operation) { operation.pause(); });
}

void CommonDownloaderWrapperCacheInfo::resume() {
    withOperation(*this, [](auto& operation) { operation.resume(); });
}

void CommonDownloaderWrapperCacheInfo::cancel() {
    if (downloadOperation) {
        downloadOperation->cancel();
    } else if (requestOperation) {
        requestOperation->cancel();
        requestOperation->deleteTempFileWithError(nullptr);
    }
}

bool CommonDownloaderWrapperCacheInfo::isExecuting() const {
    if (downloadOperation) return downloadOperation->isExecuting();
    return requestOperation && requestOperation->isExecuting();
}

bool CommonDownloaderWrapperCacheInfo::isPaused() const {
    if (downloadOperation) return downloadOperation->isPaused();
    return requestOperation && requestOperation->isPaused();
}

std::shared_ptr<plat::HTTPURLResponse> CommonDownloaderWrapperCacheInfo::response() const {
    if (downloadOperation) return downloadOperation->response();
    return requestOperation ? requestOperation->HTTPResponse() : nullptr;
}

std::shared_ptr<CommonDownloaderWrapper> CommonDownloaderWrapper::sharedInstance() {
    static const auto instance = std::make_shared<CommonDownloaderWrapper>();
    return instance;
}

CommonDownloaderWrapper::CommonDownloaderWrapper() : taskQueue_(plat::DispatchQueue::makeSerial(kQueueLabel)) {}

void CommonDownloaderWrapper::downloadWithDentryId(const std::string& dentryId,
                                                   const std::optional<std::string>& session, const std::string& url,
                                                   const std::string& localPath, const std::string& fileIdentifier,
                                                   std::int64_t size, Progress progress, CallBack callBackBlock) {
    if (fileIdentifier.empty()) return;
    std::weak_ptr<CommonDownloaderWrapper> weak = std::static_pointer_cast<CommonDownloaderWrapper>(shared_from_this());
    taskQueue_->async([weak, dentryId, session, url, localPath, fileIdentifier, size, progress = std::move(progress),
                       callBackBlock = std::move(callBackBlock)] {
        auto self = weak.lock();
        if (!self) return;
        auto found = self->cacheInfoMap_.find(fileIdentifier);
        if (found != self->cacheInfoMap_.end()) {
            auto& info = found->second;
            // A paused transfer may still count as executing: look at the pause first.
            if (info->isPaused()) {
                info->progress = progress;
                info->callBackBlock = callBackBlock;
                info->resume();
                return;
            }
            if (info->isExecuting()) {
                info->progress = progress;
                info->callBackBlock = callBackBlock;
                return;
            }
            self->cacheInfoMap_.erase(found);
        }
        auto info = self->createCacheInfo(dentryId, session, url, localPath, fileIdentifier, size);
        if (!info) {
            if (callBackBlock) {
                plat::DispatchQueue::main()->async([callBackBlock] {
                    callBackBlock(false, plat::Error::make("CommonDowdloaderErrorDomain", 0, "参数错误！"), 0);
                });
            }
            return;
        }
        info->progress = progress;
        info->callBackBlock = callBackBlock;
        self->cacheInfoMap_[fileIdentifier] = info;
        info->start();
    });
}

std::shared_ptr<CommonDownloaderWrapperCacheInfo> CommonDownloaderWrapper::createCacheInfo(
    const std::string& dentryId, const std::optional<std::string>& session, const std::string& url,
    const std::string& localPath, const std::string& fileIdentifier, std::int64_t size) {
    std::weak_ptr<CommonDownloaderWrapper> weak = std::static_pointer_cast<CommonDownloaderWrapper>(shared_from_this());
    MUPDownloadRequestOperation::ProgressBlock progress =
        [weak, fileIdentifier](const std::shared_ptr<MUPDownloadRequestOperation>&, std::uint64_t bytes, std::int64_t,
                               std::int64_t, std::int64_t fileSoFar, std::int64_t whole) {
            if (auto self = weak.lock()) {
                self->handleProgress(fileIdentifier, static_cast<std::int64_t>(bytes), fileSoFar, whole);
            }
        };
    CSDentry::DownloadResult end = [weak, fileIdentifier](bool succeeded, const std::optional<plat::Error>& error) {
        if (auto self = weak.lock()) self->handleCallback(fileIdentifier, succeeded, error);
    };
    if (!dentryId.empty()) {
        CSDentry entry;
        entry.dentryId = dentryId;
        auto identity = entry.failoverDownload(session, localPath, std::string(), size, fileIdentifier, false,
                                               std::move(progress), std::move(end));
        if (!identity) return nullptr;
        return std::make_shared<CommonDownloaderWrapperCacheInfo>(identity, nullptr);
    }
    auto op = CSDentry::download(url, localPath, fileIdentifier, false, std::move(progress), std::move(end));
    if (!op) return nullptr;
    return std::make_shared<CommonDownloaderWrapperCacheInfo>(nullptr, op);
}

void CommonDownloaderWrapper::onTaskQueue(std::function<void(CommonDownloaderWrapper&)> work) {
    std::weak_ptr<CommonDownloaderWrapper> weak = std::static_pointer_cast<CommonDownloaderWrapper>(shared_from_this());
    taskQueue_->async([weak, work = std::move(work)] {
        if (auto self = weak.lock()) work(*self);
    });
}

std::shared_ptr<CommonDownloaderWrapperCacheInfo> CommonDownloaderWrapper::takeCacheInfo(
    const std::string& fileIdentifier) {
    auto found = cacheInfoMap_.find(fileIdentifier);
    if (found == cacheInfoMap_.end()) return nullptr;
    auto info = found->second;
    cacheInfoMap_.erase(found);
    return info;
}

void CommonDownloaderWrapper::pauseWithFileIdentifier(const std::string& fileIdentifier) {
    if (fileIdentifier.empty()) return;
    onTaskQueue([fileIdentifier](CommonDownloaderWrapper& self) {
        auto found = self.cacheInfoMap_.find(fileIdentifier);
        if (found != self.cacheInfoMap_.end()) found->second->pause();
    });
}

void CommonDownloaderWrapper::cancelWithFileIdentifier(const std::string& fileIdentifier) {
    if (fileIdentifier.empty()) return;
    onTaskQueue([fileIdentifier](CommonDownloaderWrapper& self) {
        if (auto info = self.takeCacheInfo(fileIdentifier)) info->cancel();
    });
}

std::size_t CommonDownloaderWrapper::liveTransferCount() {
    std::size_t count = 0;
    taskQueue_->sync([&] { count = cacheInfoMap_.size(); });
    return count;
}

void CommonDownloaderWrapper::handleProgress(const std::string& fileIdentifier, std::int64_t bytesRead,
                                             std::int64_t totalBytesRead, std::int64_t totalBytesExpectedToRead) {
    onTaskQueue([fileIdentifier, bytesRead, totalBytesRead, totalBytesExpectedToRead](CommonDownloaderWrapper& self) {
        auto found = self.cacheInfoMap_.find(fileIdentifier);
        if (found == self.cacheInfoMap_.end() || !found->second->progress) return;
        auto progress = found->second->progress;
        plat::DispatchQueue::main()->async([progress, bytesRead, totalBytesRead, totalBytesExpectedToRead] {
            progress(bytesRead, totalBytesRead, totalBytesExpectedToRead);
        });
    });
}

void CommonDownloaderWrapper::handleCallback(const std::string& fileIdentifier, bool succeeded,
                                             const std::optional<plat::Error>& error) {
    onTaskQueue([fileIdentifier, succeeded, error](CommonDownloaderWrapper& self) {
        auto info = self.takeCacheInfo(fileIdentifier);
        if (!info || !info->callBackBlock) return;
        plat::DispatchQueue::main()->async([info, succeeded, error] {
            const auto response = info->response();
            info->callBackBlock(succeeded, error, response ? response->statusCode() : 0);
        });
    });
}

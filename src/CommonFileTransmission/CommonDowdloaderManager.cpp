#include "CommonFileTransmission/CommonDowdloaderManager.h"

#include "CommonFileTransmission/CFTContentSeviceUploadHelper.h"
#include "CommonFileTransmission/CFTErrorHelper.h"
#include "CommonFileTransmission/CFTFileHelper.h"
#include "ContentServiceSDK/CSDentry.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/FileManager.h"
#include "plat/Format.h"
#include "plat/MainThread.h"
#include "plat/QueryString.h"
#include "plat/Sandbox.h"
#include "plat/URLError.h"

std::shared_ptr<CommonDowdloaderManager> CommonDowdloaderManager::initWithUserId(
    std::uint64_t userId, std::shared_ptr<CommonDownloadReachability> reachability) {
    auto manager = std::make_shared<CommonDowdloaderManager>(userId);
    manager->wrapper_ = CommonDownloaderWrapper::sharedInstance();
    manager->databaseManager_ = CommonFileDatabaseManager::initWithUserId(userId);
    (void)manager->databaseManager_->setupDatabase();
    manager->db_ = std::make_shared<CommonFileDB>(manager->databaseManager_);
    manager->taskQueue_ = plat::DispatchQueue::makeSerial(kTaskQueueLabel);
    std::weak_ptr<CommonDowdloaderManager> weak = manager;
    manager->retryTimer_ = plat::Timer::scheduled(1.0, true, [weak](plat::Timer&) {
        if (auto self = weak.lock()) self->onRetryTimerFired();
    });
    manager->reachability_ = reachability ? std::move(reachability) : CommonDownloadReachability::shared();
    manager->reachabilityToken_ = manager->reachability_->addListener([weak](int status) {
        auto self = weak.lock();
        if (self && (status == 1 || status == 2)) self->flushCacheRetryInfo();
    });
    manager->touchTmpPath();
    return manager;
}

CommonDowdloaderManager::CommonDowdloaderManager(std::uint64_t userId) : currentUserId_(userId) {}

CommonDowdloaderManager::~CommonDowdloaderManager() {
    if (retryTimer_) retryTimer_->invalidate();
    if (reachability_) reachability_->removeListener(reachabilityToken_);
}

std::weak_ptr<CommonDowdloaderManager> CommonDowdloaderManager::weakSelf() {
    return std::static_pointer_cast<CommonDowdloaderManager>(shared_from_this());
}

void CommonDowdloaderManager::onMain(std::function<void()> work) {
    if (plat::MainThread::isCurrent()) {
        work();
    } else {
        plat::DispatchQueue::main()->async(std::move(work));
    }
}

void CommonDowdloaderManager::onMainWithKey(std::string key,
                                            void (CommonDowdloaderManager::*action)(const std::string&)) {
    auto weak = weakSelf();
    onMain([weak, key = std::move(key), action] {
        if (auto self = weak.lock()) ((*self).*action)(key);
    });
}

std::string CommonDowdloaderManager::touchTmpPath() const {
    const std::string folder =
        plat::Sandbox::temporaryDirectory() + plat::format("/%@/%@", kTmpFolderName, std::to_string(currentUserId_));
    if (!plat::FileManager::isDirectory(folder)) (void)plat::FileManager::createDirectory(folder, true);
    return folder;
}

std::string CommonDowdloaderManager::tmpLocalPathForKey(const std::string& key) const {
    return touchTmpPath() + "/" + CommonFileInfo::tmpFileNameForKey(key);
}

std::shared_ptr<CommonFileInfo> CommonDowdloaderManager::makeRecord(const std::string& key) const {
    auto file = std::make_shared<CommonFileInfo>();
    file->dbDentryId = key;
    return file;
}

// Requests -------------------------------------------------------------------

void CommonDowdloaderManager::downloadOnMain(const std::shared_ptr<CommonFileInfo>& file, const std::string& session,
                                             SessionRefresh sessionRefreshBlock, Progress progress,
                                             Completion completion) {
    file->tmpLocalPath = tmpLocalPathForKey(file->dbDentryId);
    auto weak = weakSelf();
    onMain([weak, file, session, sessionRefreshBlock = std::move(sessionRefreshBlock), progress = std::move(progress),
            completion = std::move(completion)] {
        if (auto self = weak.lock())
            self->downloadWithCommonFile(file, session, sessionRefreshBlock, progress, completion);
    });
}

bool CommonDowdloaderManager::downloadWithDentryId(const std::string& dentryId, const std::string& session,
                                                   const std::string& localPath, const std::string& md5,
                                                   std::int64_t size, SessionRefresh sessionRefreshBlock,
                                                   Progress progress, Completion completion) {
    if (dentryId.empty() || localPath.empty()) {
        if (completion) completion(false, CFTErrorHelper::paramError(), nullptr);
        return false;
    }
    auto file = makeRecord(CommonFileInfo::getDbDentryIdForDentryId(dentryId, size));
    file->dentryId = dentryId;
    file->size = size;
    file->md5 = md5;
    file->targetPath = localPath;
    downloadOnMain(file, session, std::move(sessionRefreshBlock), std::move(progress), std::move(completion));
    return true;
}

void CommonDowdloaderManager::downloadWithUrl(const std::string& url, const std::string& session,
                                              const std::string& localPath, const std::string& md5,
                                              SessionRefresh sessionRefreshBlock, Progress progress,
                                              Completion completion) {
    if (url.empty() || localPath.empty()) {
        if (completion) {
            plat::DispatchQueue::main()->async(
                [completion] { completion(false, CFTErrorHelper::paramError(), nullptr); });
        }
        return;
    }
    auto file = makeRecord(CommonFileInfo::getDbDentryIdForUrl(url));
    file->url = url;
    file->md5 = md5;
    file->targetPath = localPath;
    downloadOnMain(file, session, std::move(sessionRefreshBlock), std::move(progress), std::move(completion));
}

void CommonDowdloaderManager::pauseDownloadWithDentryId(const std::string& dentryId, std::int64_t size) {
    onMainWithKey(CommonFileInfo::getDbDentryIdForDentryId(dentryId, size),
                  &CommonDowdloaderManager::pauseDownloadDbDentryId);
}

void CommonDowdloaderManager::pauseDownloadWithUrl(const std::string& url) {
    onMainWithKey(CommonFileInfo::getDbDentryIdForUrl(url), &CommonDowdloaderManager::pauseDownloadDbDentryId);
}

void CommonDowdloaderManager::cancelDownloadWithDentryId(const std::string& dentryId, std::int64_t size) {
    onMainWithKey(CommonFileInfo::getDbDentryIdForDentryId(dentryId, size),
                  &CommonDowdloaderManager::cancelDownloadDbDentryId);
}

void CommonDowdloaderManager::cancelDownloadWithUrl(const std::string& url) {
    onMainWithKey(CommonFileInfo::getDbDentryIdForUrl(url), &CommonDowdloaderManager::cancelDownloadDbDentryId);
}

void CommonDowdloaderManager::deleteCommonFileWithDentryId(const std::string& dentryId, std::int64_t size) {
    if (dentryId.empty()) return;
    onMainWithKey(CommonFileInfo::getDbDentryIdForDentryId(dentryId, size),
                  &CommonDowdloaderManager::deleteCommonFileWithDbDentryId);
}

void CommonDowdloaderManager::deleteCommonFileWithUrl(const std::string& url) {
    if (url.empty()) return;
    onMainWithKey(CommonFileInfo::getDbDentryIdForUrl(url), &CommonDowdloaderManager::deleteCommonFileWithDbDentryId);
}

void CommonDowdloaderManager::batchGetOnMain(CommonFileDB::List files, BatchCompletion completion) {
    auto weak = weakSelf();
    onMain([weak, files = std::move(files), completion = std::move(completion)] {
        if (auto self = weak.lock()) {
            self->batchGetCommonFileListWithCommonFileList(files, [files, completion] {
                if (completion) completion(files);
            });
        }
    });
}

void CommonDowdloaderManager::batchGetCommonFileListWithDentryIdList(
    const std::optional<std::vector<std::string>>& dentryIds, const std::optional<std::vector<std::int64_t>>& sizes,
    BatchCompletion completion) {
    if (!dentryIds || !sizes) {
        if (completion) onMain([completion] { completion(std::nullopt); });
        return;
    }
    CommonFileDB::List files;
    for (std::size_t i = 0; i < dentryIds->size() && i < sizes->size(); ++i) {
        auto file = makeRecord(CommonFileInfo::getDbDentryIdForDentryId((*dentryIds)[i], (*sizes)[i]));
        file->dentryId = (*dentryIds)[i];
        file->size = (*sizes)[i];
        files.push_back(file);
    }
    batchGetOnMain(std::move(files), std::move(completion));
}

void CommonDowdloaderManager::batchGetCommonFileListWithUrlList(const std::optional<std::vector<std::string>>& urls,
                                                                BatchCompletion completion) {
    if (!urls) {
        if (completion) onMain([completion] { completion(std::nullopt); });
        return;
    }
    CommonFileDB::List files;
    for (const auto& url : *urls) {
        auto file = makeRecord(CommonFileInfo::getDbDentryIdForUrl(url));
        file->url = url;
        files.push_back(file);
    }
    batchGetOnMain(std::move(files), std::move(completion));
}

// Download flow (main thread) ----------------------------------------------------

void CommonDowdloaderManager::downloadWithCommonFile(const std::shared_ptr<CommonFileInfo>& file,
                                                     const std::string& session, SessionRefresh sessionRefreshBlock,
                                                     Progress progress, Completion completion) {
    auto weak = weakSelf();
    batchGetCommonFileListWithCommonFileList({file}, [weak, file, session, sessionRefreshBlock, progress, completion] {
        auto self = weak.lock();
        if (!self) return;
        self->blockCacheMap_[file->dbDentryId].push_back({progress, completion});
        switch (file->downloadState()) {
            case CommonFileDownloadStateNone:
            case CommonFileDownloadStateFailed:
            case CommonFileDownloadStatePaused: {
                file->setDownloadState(CommonFileDownloadStateDownloading);
                self->changeCommonFileDownloadState(file);
                self->saveDownloadingFileToDb(file);
                self->quickDownloadWithCommonFile(
                    file, [weak, file, session, sessionRefreshBlock](bool found, const std::string& path) {
                        auto self = weak.lock();
                        if (!self) return;
                        if (found) {
                            file->localPath = path;
                            file->setDownloadState(CommonFileDownloadStateDownloaded);
                            self->changeCommonFileDownloadState(file);
                            return;
                        }
                        auto info = std::make_shared<RetryInfo>();
                        info->commonFile = file;
                        info->session = session;
                        info->sessionRefreshBlock = sessionRefreshBlock;
                        if (plat::FileManager::exists(file->tmpLocalPath)) {
                            self->deleteTmpFileForCommonFile(file, [weak, info](const std::optional<plat::Error>&) {
                                if (auto self = weak.lock()) self->downloadWithRetryInfo(info);
                            });
                        } else {
                            self->downloadWithRetryInfo(info);
                        }
                    });
                break;
            }
            case CommonFileDownloadStateDownloaded: self->changeCommonFileDownloadState(file); break;
            default: break;
        }
    });
}

void CommonDowdloaderManager::batchGetCommonFileListWithCommonFileList(const CommonFileDB::List& files,
                                                                       std::function<void()> completion) {
    bool needsDb = false;
    std::vector<std::string> keys;
    for (const auto& file : files) {
        auto cached = cacheCommonFileMap_.find(file->dbDentryId);
        if (cached != cacheCommonFileMap_.end()) {
            cached->second->checkDownloadedState();
            if (cached->second != file) file->mergeWithCommonFileInfo(cached->second);
        } else {
            needsDb = true;
        }
        keys.push_back(file->dbDentryId);
    }
    if (!needsDb) {
        completion();
        return;
    }
    auto weak = weakSelf();
    db_->queryCommonFileListWithDbDentryIdList(keys, [weak, files, completion](const CommonFileDB::List& rows) {
        auto self = weak.lock();
        if (!self) return;
        std::map<std::string, std::shared_ptr<CommonFileInfo>> byKey;
        for (const auto& row : rows) {
            if (row->checkDownloadedState()) self->db_->deleteCommonFileWithDbDentryId(row->dbDentryId, nullptr);
            byKey[row->dbDentryId] = row;
        }
        for (const auto& file : files) {
            // A request that raced this one may have put the key in memory while the
            // rows were read: memory wins, so the two requests join.
            auto cached = self->cacheCommonFileMap_.find(file->dbDentryId);
            if (cached != self->cacheCommonFileMap_.end()) {
                if (cached->second != file) file->mergeWithCommonFileInfo(cached->second);
                continue;
            }
            auto row = byKey.find(file->dbDentryId);
            if (row != byKey.end()) {
                file->mergeWithCommonFileInfo(row->second);
            } else {
                file->setDownloadState(CommonFileDownloadStateNone);
            }
            self->cacheCommonFileMap_[file->dbDentryId] = file;
        }
        completion();
    });
}

void CommonDowdloaderManager::quickDownloadWithCommonFile(const std::shared_ptr<CommonFileInfo>& file,
                                                          std::function<void(bool, const std::string&)> completion) {
    if (file->md5.empty()) {
        completion(false, std::string());
        return;
    }
    auto queue = taskQueue_;
    const std::string md5 = file->md5;
    const std::string target = file->targetPath;
    db_->queryCommonFileListWithMd5List({md5}, [queue, md5, target, completion](const CommonFileDB::List& rows) {
        queue->async([rows, md5, target, completion] {
            bool found = false;
            std::string path;
            for (const auto& row : rows) {
                if (row->downloadState() != CommonFileDownloadStateDownloaded || row->localPath.empty() ||
                    !plat::FileManager::exists(row->localPath)) {
                    continue;
                }
                if (CFTFileHelper::fileMd5WithPath(row->localPath).value_or("") != md5) continue;
                CFTFileHelper::copyFileFrom(
                    row->localPath, target,
                    [&](const std::optional<std::string>& copied, const std::optional<plat::Error>&) {
                        if (copied) {
                            found = true;
                            path = *copied;
                        }
                    });
                if (found) break;
            }
            plat::DispatchQueue::main()->async([completion, found, path] { completion(found, path); });
        });
    });
}

// Attempts and the retry policy ------------------------------------------------------

void CommonDowdloaderManager::downloadWithRetryInfo(const RetryInfoPtr& info) {
    const auto& file = info->commonFile;
    std::string wrapperUrl;
    if (!file->dentryId.empty()) {
        info->urlStr = CSDentry::getDownURLWithSession(info->session, file->dentryId, std::string(), file->size)
                           .value_or(std::string());
    } else {
        wrapperUrl = file->url;
        // The session joins the query percent-encoded, after "?" or "&" as the URL needs.
        if (!info->session.empty()) {
            const char joiner = wrapperUrl.find('?') == std::string::npos ? '?' : '&';
            wrapperUrl += joiner + std::string("session=") + plat::percentEscapedQueryValue(info->session);
        }
        info->urlStr = wrapperUrl;
    }
    auto weak = weakSelf();
    const auto session = info->session.empty() ? std::nullopt : std::optional<std::string>(info->session);
    wrapper_->downloadWithDentryId(
        file->dentryId, session, wrapperUrl, file->tmpLocalPath, file->dbDentryId, file->size,
        [weak, file](std::int64_t bytes, std::int64_t totalRead, std::int64_t expected) {
            auto self = weak.lock();
            if (!self) return;
            if (file->downloadState() == CommonFileDownloadStateDownloading) {
                file->bytesRead = static_cast<std::uint64_t>(bytes);
                file->totalBytesRead = static_cast<std::uint64_t>(totalRead);
                file->totalBytesExpectedToRead = static_cast<std::uint64_t>(expected);
                self->changeCommonFileDownloadState(file);
            }
            if (self->reachability_->isReachable()) self->flushCacheRetryInfo();
        },
        [weak, info](bool, const std::optional<plat::Error>& error, std::int64_t status) {
            auto self = weak.lock();
            if (!self) return;
            if (error) {
                self->handleCallBackError(*error, status, info);
            } else {
                self->handleSucceedCallBackWithRetryInfo(info);
            }
        });
}

void CommonDowdloaderManager::handleCallBackError(const plat::Error& error, std::int64_t httpStatusCode,
                                                  const RetryInfoPtr& info) {
    if (error.domain() == plat::kURLErrorDomain && error.code() == plat::URLErrorCancelled) return;
    info->preError = error;
    if (info->retryTimes >= maxRetryTimes_) {
        failRetryInfo(info, error);
        return;
    }
    if (CFTErrorHelper::isTimeOutError(error)) {
        info->retryTimes += 1;
        retryAfter(static_cast<double>(info->retryTimes) * retryBaseTimeInterval_, info);
    } else if (CFTErrorHelper::isNetworkBrokenError(error)) {
        info->waitTime = 0;
        cachedRetryInfos_.push_back(info);
    } else if (CFTErrorHelper::isTokenError(error)) {
        info->retryTimes += 1;
        retryAfter(1.0, info);
    } else if (CFTErrorHelper::isSessionError(error) && info->sessionRefreshBlock) {
        auto weak = weakSelf();
        taskQueue_->async([weak, info, error] {
            const std::optional<std::string> entry = info->commonFile->dentryId.empty()
                                                         ? std::nullopt
                                                         : std::optional<std::string>(info->commonFile->dentryId);
            info->session = info->sessionRefreshBlock(entry, info->session, error);
            info->retryTimes += 1;
            plat::DispatchQueue::main()->async([weak, info] {
                if (auto self = weak.lock()) self->downloadWithRetryInfo(info);
            });
        });
    } else if (httpStatusCode == 200 || httpStatusCode == 206) {
        info->retryTimes += 1;
        retryAfter(0.5, info);
    } else {
        failRetryInfo(info, error);
    }
}

void CommonDowdloaderManager::retryAfter(double seconds, const RetryInfoPtr& info) {
    auto weak = weakSelf();
    ++scheduledRetryCount_;
    plat::DispatchQueue::main()->asyncAfter(seconds, [weak, info] {
        if (auto self = weak.lock()) {
            --self->scheduledRetryCount_;
            self->downloadWithRetryInfo(info);
        }
    });
}

void CommonDowdloaderManager::failRetryInfo(const RetryInfoPtr& info, const plat::Error& error) {
    info->commonFile->setDownloadState(CommonFileDownloadStateFailed);
    info->commonFile->error = error;
    changeCommonFileDownloadState(info->commonFile);
    if (info->retryTimes > 0) {
        CFTContentSeviceUploadHelper::sharedInstance()->uploadLogWithTryTimes(info->retryTimes, info->urlStr, error);
    }
}

void CommonDowdloaderManager::flushCacheRetryInfo() {
    if (cachedRetryInfos_.empty()) return;
    auto waiting = std::move(cachedRetryInfos_);
    cachedRetryInfos_.clear();
    for (const auto& info : waiting) {
        info->retryTimes += 1;
        info->waitTime = 0;
        downloadWithRetryInfo(info);
    }
}

void CommonDowdloaderManager::onRetryTimerFired() {
    std::vector<RetryInfoPtr> expired;
    for (auto it = cachedRetryInfos_.begin(); it != cachedRetryInfos_.end();) {
        (*it)->waitTime += 1;
        if ((*it)->waitTime >= maxWaitSeconds_) {
            expired.push_back(*it);
            it = cachedRetryInfos_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& info : expired) {
        info->retryTimes = maxRetryTimes_;
        downloadWithRetryInfo(info);
    }
}

void CommonDowdloaderManager::handleSucceedCallBackWithRetryInfo(const RetryInfoPtr& info) {
    auto weak = weakSelf();
    taskQueue_->async([weak, info] {
        const auto& file = info->commonFile;
        const std::string computed = CFTFileHelper::fileMd5WithPath(file->tmpLocalPath).value_or("");
        if (!file->md5.empty() && !computed.empty() && computed != file->md5) {
            (void)plat::FileManager::remove(file->tmpLocalPath);
            plat::DispatchQueue::main()->async([weak, info] {
                auto self = weak.lock();
                if (!self) return;
                info->commonFile->setDownloadState(CommonFileDownloadStateFailed);
                info->commonFile->error = plat::Error::make(CommonDowdloaderManagerDomain, 0, "Md5 检验失败！");
                self->changeCommonFileDownloadState(info->commonFile);
                MUPLogError("md5 check error retryInfo.commonFile.dentryId:%@", info->commonFile->dentryId);
            });
            return;
        }
        std::optional<std::string> finalPath;
        std::optional<plat::Error> moveError;
        CFTFileHelper::moveFileFrom(
            file->tmpLocalPath, file->targetPath,
            [&](const std::optional<std::string>& path, const std::optional<plat::Error>& error) {
                finalPath = path;
                moveError = error;
            });
        if (!finalPath) {
            plat::DispatchQueue::main()->async([weak, info, moveError] {
                auto self = weak.lock();
                if (!self) return;
                const auto error = moveError.value_or(plat::Error::make(CFTFileHelperDomain, 0, "参数非法!"));
                info->commonFile->setDownloadState(CommonFileDownloadStateFailed);
                info->commonFile->error = error;
                self->changeCommonFileDownloadState(info->commonFile);
                MUPLogError("moveFileFrom error:%@ retryInfo.commonFile.dentryId:%@", error.localizedDescription(),
                            info->commonFile->dentryId);
            });
            return;
        }
        plat::DispatchQueue::main()->async([weak, info, computed, path = *finalPath] {
            auto self = weak.lock();
            if (!self) return;
            auto& record = info->commonFile;
            if (record->md5.empty() && !computed.empty()) record->md5 = computed;
            record->localPath = path;
            record->setDownloadState(CommonFileDownloadStateDownloaded);
            self->changeCommonFileDownloadState(record);
            if (info->retryTimes > 0) {
                CFTContentSeviceUploadHelper::sharedInstance()->uploadLogWithTryTimes(info->retryTimes, info->urlStr,
                                                                                      std::nullopt);
            }
        });
    });
}

// State changes ------------------------------------------------------------------------

void CommonDowdloaderManager::changeCommonFileDownloadState(const std::shared_ptr<CommonFileInfo>& file) {
    cacheCommonFileMap_[file->dbDentryId] = file;
    const auto state = file->downloadState();
    if (state == CommonFileDownloadStateDownloading) {
        auto blocks = blockCacheMap_.find(file->dbDentryId);
        if (blocks != blockCacheMap_.end()) {
            for (const auto& block : blocks->second) {
                if (block.progress)
                    block.progress(file->bytesRead, file->totalBytesRead, file->totalBytesExpectedToRead);
            }
        }
    } else if (state == CommonFileDownloadStateDownloaded || state == CommonFileDownloadStateFailed) {
        std::vector<BlockInfo> blocks;
        auto found = blockCacheMap_.find(file->dbDentryId);
        if (found != blockCacheMap_.end()) {
            blocks = std::move(found->second);
            blockCacheMap_.erase(found);
        }
        const bool ok = state == CommonFileDownloadStateDownloaded;
        for (const auto& block : blocks) {
            if (block.completion) block.completion(ok, ok ? std::nullopt : file->error, file);
        }
        db_->saveCommonFile(file, nullptr);
    } else if (state == CommonFileDownloadStatePaused) {
        db_->saveCommonFile(file, nullptr);
    }
    notifyCenter_.notifyServiceDelegate(
        [file](ICommonDownloaderObserver& observer) { observer.onCommonFileDownloadStateChanged(file); });
}

void CommonDowdloaderManager::saveDownloadingFileToDb(const std::shared_ptr<CommonFileInfo>& file) {
    if (file->downloadState() != CommonFileDownloadStateDownloading) return;
    auto row = makeRecord(file->dbDentryId);
    row->md5 = file->md5;
    row->setDownloadState(CommonFileDownloadStateFailed);
    row->totalBytesRead = file->totalBytesRead;
    row->totalBytesExpectedToRead = file->totalBytesExpectedToRead;
    db_->saveCommonFile(row, nullptr);
}

void CommonDowdloaderManager::pauseDownloadDbDentryId(const std::string& key) {
    if (key.empty()) return;
    auto found = cacheCommonFileMap_.find(key);
    if (found == cacheCommonFileMap_.end() || found->second->downloadState() != CommonFileDownloadStateDownloading) {
        return;
    }
    auto file = found->second;
    file->setDownloadState(CommonFileDownloadStatePaused);
    changeCommonFileDownloadState(file);
    wrapper_->pauseWithFileIdentifier(key);
}

void CommonDowdloaderManager::cancelDownloadDbDentryId(const std::string& key) {
    if (key.empty()) return;
    auto found = cacheCommonFileMap_.find(key);
    if (found == cacheCommonFileMap_.end()) return;
    auto file = found->second;
    const auto state = file->downloadState();
    if (state != CommonFileDownloadStateDownloading && state != CommonFileDownloadStatePaused) return;
    file->setDownloadState(CommonFileDownloadStateNone);
    changeCommonFileDownloadState(file);
    wrapper_->cancelWithFileIdentifier(key);
    deleteTmpFileForCommonFile(file, nullptr);
    db_->deleteCommonFileWithDbDentryId(key, nullptr);
}

void CommonDowdloaderManager::deleteCommonFileWithDbDentryId(const std::string& key) {
    wrapper_->pauseWithFileIdentifier(key);
    cacheCommonFileMap_.erase(key);
    db_->deleteCommonFileWithDbDentryId(key, nullptr);
}

void CommonDowdloaderManager::deleteTmpFileForCommonFile(
    const std::shared_ptr<CommonFileInfo>& file, std::function<void(const std::optional<plat::Error>&)> completion) {
    const std::string path = file->tmpLocalPath;
    taskQueue_->async([path, completion] {
        std::optional<plat::Error> error;
        if (!path.empty() && plat::FileManager::exists(path)) {
            auto removed = plat::FileManager::remove(path);
            if (!removed.ok()) error = removed.error();
        }
        if (completion) plat::DispatchQueue::main()->async([completion, error] { completion(error); });
    });
}

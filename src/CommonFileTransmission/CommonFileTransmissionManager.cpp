#include "CommonFileTransmission/CommonFileTransmissionManager.h"

#include <charconv>
#include <filesystem>

#include "CommonFileTransmission/CFTContentSeviceUploadHelper.h"
#include "CommonFileTransmission/CFTErrorHelper.h"
#include "plat/DispatchQueue.h"
#include "plat/SafePath.h"
#include "plat/Sandbox.h"

namespace {

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<CommonFileTransmissionManager>& sharedSlot() {
    static std::shared_ptr<CommonFileTransmissionManager> instance;
    return instance;
}

std::optional<std::uint64_t> userIdFrom(const plat::Value& value) {
    if (value.isInteger() && value.asInt() >= 0) return static_cast<std::uint64_t>(value.asInt());
    if (const auto* text = value.getString()) {
        std::uint64_t id = 0;
        const char* end = text->data() + text->size();
        auto [ptr, ec] = std::from_chars(text->data(), end, id);
        if (ec == std::errc() && ptr == end && !text->empty()) return id;
    }
    return std::nullopt;
}

}  // namespace

std::shared_ptr<CommonFileTransmissionManager> CommonFileTransmissionManager::sharedInstance() {
    std::lock_guard<std::mutex> hold(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<CommonFileTransmissionManager>();
    return slot;
}

void CommonFileTransmissionManager::resetForTesting() {
    std::lock_guard<std::mutex> hold(sharedMutex());
    sharedSlot() = std::make_shared<CommonFileTransmissionManager>();
}

CommonFileTransmissionManager::CommonFileTransmissionManager() { setCurrentUserId(0); }

void CommonFileTransmissionManager::setCurrentUserId(std::uint64_t userId) {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        currentUserId_ = userId;
        auto& downloader = downloadManagerMapTable_[userId];
        if (!downloader) downloader = CommonDowdloaderManager::initWithUserId(userId);
        auto& uploader = uploadManagerMapTable_[userId];
        if (!uploader) uploader = CommonUploaderManager::initWithUserId(userId);
        currentDownloaderManager_ = downloader;
        currentUploaderManager_ = uploader;
    }
    CFTContentSeviceUploadHelper::sharedInstance()->setCurrentUid(userId);
}

void CommonFileTransmissionManager::logInEvent(const plat::Value& param) {
    if (auto userId = userIdFrom(param[UCCLoginUserKey])) setCurrentUserId(*userId);
}

void CommonFileTransmissionManager::logOutEvent() {
    std::lock_guard<std::mutex> hold(mutex_);
    currentUserId_.reset();
    currentDownloaderManager_.reset();
    currentUploaderManager_.reset();
}

std::optional<std::uint64_t> CommonFileTransmissionManager::currentUserId() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return currentUserId_;
}

std::shared_ptr<CommonUploaderManager> CommonFileTransmissionManager::currentUploaderManager() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return currentUploaderManager_;
}

std::shared_ptr<CommonUploaderManager> CommonFileTransmissionManager::uploaderManagerForUser(
    std::uint64_t userId) const {
    std::lock_guard<std::mutex> hold(mutex_);
    auto found = uploadManagerMapTable_.find(userId);
    return found == uploadManagerMapTable_.end() ? nullptr : found->second;
}

std::shared_ptr<CommonDowdloaderManager> CommonFileTransmissionManager::currentDownloaderManager() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return currentDownloaderManager_;
}

std::shared_ptr<CommonDowdloaderManager> CommonFileTransmissionManager::downloaderManagerForUser(
    std::uint64_t userId) const {
    std::lock_guard<std::mutex> hold(mutex_);
    auto found = downloadManagerMapTable_.find(userId);
    return found == downloadManagerMapTable_.end() ? nullptr : found->second;
}

bool CommonFileTransmissionManager::isAcceptedLocalPath(const std::string& localPath) {
    const std::filesystem::path path(localPath);
    if (localPath.empty() || !path.is_absolute() || localPath.find('\0') != std::string::npos) return false;
    for (const auto& component : path) {
        if (component == "..") return false;
    }
    for (const std::string& root :
         {plat::Sandbox::temporaryDirectory(), plat::Sandbox::cachesDirectory(), plat::Sandbox::documentsDirectory()}) {
        if (!root.empty() && plat::SafePath::isWithin(root, localPath)) return true;
    }
    return false;
}

void CommonFileTransmissionManager::setMaxDownloadRetryTimes(std::int64_t times) {
    if (auto downloader = currentDownloaderManager()) downloader->setMaxRetryTimes(times);
}

void CommonFileTransmissionManager::setDownloadMaxWaitSeconds(std::int64_t seconds) {
    if (auto downloader = currentDownloaderManager()) downloader->setMaxWaitSeconds(seconds);
}

void CommonFileTransmissionManager::addObserver(const std::shared_ptr<ICommonDownloaderObserver>& observer) {
    if (auto downloader = currentDownloaderManager()) downloader->addObserver(observer);
}

void CommonFileTransmissionManager::removeObserver(const std::shared_ptr<ICommonDownloaderObserver>& observer) {
    if (auto downloader = currentDownloaderManager()) downloader->removeObserver(observer);
}

std::shared_ptr<CommonDowdloaderManager> CommonFileTransmissionManager::downloaderFor(
    const std::string& localPath, const DownloadCompletion& completion) const {
    auto downloader = currentDownloaderManager();
    std::optional<plat::Error> refusal;
    if (!downloader) {
        refusal = plat::Error::make(CommonFileTransmissionErrorDomain, 0, CommonFileTransmissionNoUserDescription);
    } else if (!isAcceptedLocalPath(localPath)) {
        refusal = CFTErrorHelper::paramError();
    }
    if (!refusal) return downloader;
    if (completion) {
        plat::DispatchQueue::main()->async([completion, refusal] { completion(false, refusal, nullptr); });
    }
    return nullptr;
}

bool CommonFileTransmissionManager::downloadWithDentryId(const std::string& dentryId, const std::string& session,
                                                         const std::string& localPath, const std::string& md5,
                                                         const DownloadSessionRefresh& sessionRefreshBlock) {
    return downloadWithDentryId(dentryId, session, localPath, md5, 0, sessionRefreshBlock, nullptr, nullptr);
}

bool CommonFileTransmissionManager::downloadWithDentryId(const std::string& dentryId, const std::string& session,
                                                         const std::string& localPath, const std::string& md5,
                                                         std::int64_t size,
                                                         const DownloadSessionRefresh& sessionRefreshBlock) {
    return downloadWithDentryId(dentryId, session, localPath, md5, size, sessionRefreshBlock, nullptr, nullptr);
}

bool CommonFileTransmissionManager::downloadWithDentryId(const std::string& dentryId, const std::string& session,
                                                         const std::string& localPath, const std::string& md5,
                                                         std::int64_t size,
                                                         const DownloadSessionRefresh& sessionRefreshBlock,
                                                         const DownloadProgress& progress,
                                                         const DownloadCompletion& completion) {
    auto downloader = downloaderFor(localPath, completion);
    if (!downloader) return false;
    return downloader->downloadWithDentryId(dentryId, session, localPath, md5, size, sessionRefreshBlock, progress,
                                            completion);
}

bool CommonFileTransmissionManager::downloadWithDentryIdCallBackBlock(
    const std::string& dentryId, const std::string& session, const std::string& localPath, const std::string& md5,
    std::int64_t size, const DownloadSessionRefresh& sessionRefreshBlock, const DownloadProgress& progress,
    const DownloadCallBack& callBackBlock) {
    DownloadCompletion completion = [callBackBlock](bool success, const std::optional<plat::Error>& error,
                                                    const std::shared_ptr<CommonFileInfo>&) {
        if (callBackBlock) callBackBlock(success, error);
    };
    return downloadWithDentryId(dentryId, session, localPath, md5, size, sessionRefreshBlock, progress, completion);
}

void CommonFileTransmissionManager::pauseDownloadWithDentryId(const std::string& dentryId) {
    pauseDownloadWithDentryId(dentryId, 0);
}

void CommonFileTransmissionManager::pauseDownloadWithDentryId(const std::string& dentryId, std::int64_t size) {
    if (auto downloader = currentDownloaderManager()) downloader->pauseDownloadWithDentryId(dentryId, size);
}

void CommonFileTransmissionManager::cancelDownloadWithDentryId(const std::string& dentryId, std::int64_t size) {
    if (auto downloader = currentDownloaderManager()) downloader->cancelDownloadWithDentryId(dentryId, size);
}

void CommonFileTransmissionManager::batchGetCommonFileListWithDentryIdList(
    const std::optional<std::vector<std::string>>& dentryIds, const std::optional<std::vector<std::int64_t>>& sizes,
    const CommonDowdloaderManager::BatchCompletion& completion) {
    if (auto downloader = currentDownloaderManager()) {
        downloader->batchGetCommonFileListWithDentryIdList(dentryIds, sizes, completion);
    } else if (completion) {
        plat::DispatchQueue::main()->async([completion] { completion(std::nullopt); });
    }
}

void CommonFileTransmissionManager::deleteCommonFileWithDentryId(const std::string& dentryId) {
    deleteCommonFileWithDentryId(dentryId, 0);
}

void CommonFileTransmissionManager::deleteCommonFileWithDentryId(const std::string& dentryId, std::int64_t size) {
    if (auto downloader = currentDownloaderManager()) downloader->deleteCommonFileWithDentryId(dentryId, size);
}

void CommonFileTransmissionManager::downloadWithUrl(const std::string& url, const std::string& session,
                                                    const std::string& localPath, const std::string& md5,
                                                    const DownloadSessionRefresh& sessionRefreshBlock,
                                                    const DownloadProgress& progress,
                                                    const DownloadCompletion& completion) {
    if (auto downloader = downloaderFor(localPath, completion)) {
        downloader->downloadWithUrl(url, session, localPath, md5, sessionRefreshBlock, progress, completion);
    }
}

void CommonFileTransmissionManager::pauseDownloadWithUrl(const std::string& url) {
    if (auto downloader = currentDownloaderManager()) downloader->pauseDownloadWithUrl(url);
}

void CommonFileTransmissionManager::cancelDownloadWithUrl(const std::string& url) {
    if (auto downloader = currentDownloaderManager()) downloader->cancelDownloadWithUrl(url);
}

void CommonFileTransmissionManager::batchGetCommonFileListWithUrlList(
    const std::optional<std::vector<std::string>>& urls, const CommonDowdloaderManager::BatchCompletion& completion) {
    if (auto downloader = currentDownloaderManager()) {
        downloader->batchGetCommonFileListWithUrlList(urls, completion);
    } else if (completion) {
        plat::DispatchQueue::main()->async([completion] { completion(std::nullopt); });
    }
}

void CommonFileTransmissionManager::deleteCommonFileWithUrl(const std::string& url) {
    if (auto downloader = currentDownloaderManager()) downloader->deleteCommonFileWithUrl(url);
}

void CommonFileTransmissionManager::setMaxUploadRetryTimes(std::int64_t times) {
    if (auto uploader = currentUploaderManager()) uploader->setMaxRetryTimes(times);
}

std::shared_ptr<CommonUploaderManager> CommonFileTransmissionManager::uploaderOrError(plat::Error* error) const {
    auto uploader = currentUploaderManager();
    if (!uploader && error) {
        *error = plat::Error::make(CommonFileTransmissionErrorDomain, 0, CommonFileTransmissionNoUserDescription);
    }
    return uploader;
}

std::shared_ptr<CSDentry> CommonFileTransmissionManager::uploadWithSession(
    const std::string& session, const std::string& parentId, const std::string& parentPath,
    const std::optional<std::string>& localPath, const plat::Data* localData, const std::string& name,
    const std::string& otherName, std::uint32_t scope, const std::shared_ptr<CSExtendUploadData>& extendUploadData,
    const CommonUploaderManager::SessionRefreshBlock& sessionRefreshBlock,
    const CommonUploaderManager::UploadProgressBlock& uploadProgressBlock, plat::Error* error) {
    auto uploader = uploaderOrError(error);
    if (!uploader) return nullptr;
    return uploader->uploadWithSession(session, parentId, parentPath, localPath, localData, name, otherName, scope,
                                       extendUploadData, sessionRefreshBlock, uploadProgressBlock, error);
}

std::shared_ptr<CSDentry> CommonFileTransmissionManager::quickUploadWithMd5(
    const std::string& md5, const std::string& session, const std::string& parentId, const std::string& parentPath,
    const std::string& name, const std::string& otherName, std::uint32_t scope, std::uint32_t expireDays,
    const CommonUploaderManager::SessionRefreshBlock& sessionRefreshBlock, plat::Error* error) {
    auto uploader = uploaderOrError(error);
    if (!uploader) return nullptr;
    return uploader->quickUploadWithMd5(md5, session, parentId, parentPath, name, otherName, scope, expireDays,
                                        sessionRefreshBlock, error);
}

#include "ContentServiceSDK/CSImageLoader.h"

#include "ContentServiceSDK/CSContentServiceManager.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSException.h"
#include "ContentServiceSDK/CSTextHelpers.h"
#include "MUPFoundationUtils/UIImage+MUPHelper.h"
#include "plat/DispatchQueue.h"
#include "plat/MainThread.h"
#include "plat/URLRequest.h"

namespace {

void onMainQueue(std::function<void()> block) {
    if (plat::MainThread::isCurrent()) {
        block();
    } else {
        plat::DispatchQueue::main()->async(std::move(block));
    }
}

/// `host` followed by "/download" in place of everything before the first
/// "?" of `url`; nullopt when `url` has no query.
std::optional<std::string> movedToHost(const std::string& url, const std::string& host) {
    const auto query = url.find('?');
    if (query == std::string::npos) return std::nullopt;
    std::string base = host;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/download" + url.substr(query);
}

plat::Error missingSessionError(const std::string& reason) {
    return plat::Error::make(CSImageLoaderErrorDomain, kCSImageErrorBadURL, "No content-service session: " + reason);
}

}  // namespace

std::shared_ptr<CSImageLoader> CSImageLoader::sharedImageLoader() {
    static const std::shared_ptr<CSImageLoader> loader = std::make_shared<CSImageLoader>();
    return loader;
}

bool CSImageLoader::isDirectURL(const std::string& url) {
    const auto value = CSSubStringBy("direct=", url, "&");
    return value && *value == "1";
}

bool CSImageLoader::hasSessionInURL(const std::string& url) { return url.find("session") != std::string::npos; }

void CSImageLoader::ensureDownloadHostTable() {
    if (CSEnvironment::hasDownloadHostTable()) return;
    CSEnvironment::shareInstance()->setDownloadHosts(CSEnvironment::reqContentServiceDownloadHost());
}

std::optional<std::string> CSImageLoader::getHostByUrl(const std::string& url, bool hasSession, std::uint64_t index) {
    ensureDownloadHostTable();
    const auto host = CSEnvironment::currentDownURLWithIndex(index, hasSession);
    if (!host) return std::nullopt;
    return movedToHost(url, *host);
}

std::optional<std::string> CSImageLoader::nextAttemptURL(const Attempt& attempt) {
    if (attempt.index + 1 >= kMaxAttempts) return std::nullopt;
    if (attempt.detour) {
        if (attempt.index + 1 >= kDirectAttempts) return std::nullopt;
        return attempt.url;
    }
    // Without a table the environment answers its one download host for every
    // index: that host is tried once, after the caller's address.
    if (!CSEnvironment::hasDownloadHostTable() && attempt.index > 0) return std::nullopt;
    const auto host = CSEnvironment::currentDownURLWithIndex(attempt.index, attempt.hasSession);
    if (!host) return std::nullopt;
    return movedToHost(attempt.url, *host);
}

void CSImageLoader::exceptionModelWithIndex(std::uint64_t index, const std::string& status,
                                            const std::shared_ptr<CSExceptionModel>& exceptionModel, bool hasSession,
                                            const std::string& imageURL, bool isFailover) {
    if (!exceptionModel) return;
    exceptionModel->failoverTimes = index + 1;
    exceptionModel->responseDate = CSCurrentFormatterTime();
    if (isFailover) exceptionModel->failoverHosts = CSEnvironment::failoverHostsWithIndex(index + 1, hasSession);
    exceptionModel->failoverStatus = status;
    exceptionModel->session = CSSubStringBy("session=", imageURL, "&");
}

void CSImageLoader::recordAttempt(const Attempt& attempt, const std::shared_ptr<CSExceptionModel>& model,
                                  const std::optional<plat::Error>& error, bool chainEnds) {
    if (error) {
        exceptionModelWithIndex(attempt.index, "failed", model, attempt.hasSession, attempt.url,
                                !attempt.detour && chainEnds);
    } else {
        if (attempt.index == 0) return;
        exceptionModelWithIndex(attempt.index, "success", model, attempt.hasSession, attempt.url, !attempt.detour);
    }
    const plat::URLRequest request(attempt.url);
    CSWriteExceptionRecord(
        CSRecordException(&request, nullptr, plat::Value(), plat::Value(), plat::Value(), error, model));
}

// Display -----------------------------------------------------------------------

void CSImageLoader::displayImage(const std::string& url, const std::shared_ptr<plat::ImageView>& imageView,
                                 DisplayCompleted completed) {
    std::weak_ptr<CSImageLoader> weakSelf = std::static_pointer_cast<CSImageLoader>(shared_from_this());
    std::weak_ptr<plat::ImageView> weakView = imageView;
    plat::DispatchQueue::global()->async([weakSelf, weakView, url, completed = std::move(completed)] {
        ensureDownloadHostTable();
        auto self = weakSelf.lock();
        if (!self) return;
        self->displayImage(url, weakView.lock(), 0, hasSessionInURL(url), kCSImageRetryFailed, isDirectURL(url),
                           completed);
    });
}

void CSImageLoader::displayImage(const std::string& url, const std::shared_ptr<plat::ImageView>& imageView,
                                 std::uint64_t index, bool hasSession, std::uint64_t options, bool detour,
                                 DisplayCompleted completed) {
    const Attempt attempt{url, index, hasSession, detour};
    auto model = CSExceptionModel::modelStartingNow();
    std::weak_ptr<CSImageLoader> weakSelf = std::static_pointer_cast<CSImageLoader>(shared_from_this());
    std::weak_ptr<plat::ImageView> weakView = imageView;
    auto manager = CSImageLoaderManager::sharedManager();
    onMainQueue([weakSelf, weakView, attempt, options, model, manager, completed = std::move(completed)] {
        // Meanwhile the view shows what an earlier load left in memory, if anything.
        if (auto view = weakView.lock()) view->setImage(manager->imageCache().imageFromMemoryCache(attempt.url));
        manager->downloadImageWithURL(attempt.url, options,
                                      [weakSelf, weakView, attempt, options, model, completed](
                                          const CSImageDownloadResult& result, const std::string& imageURL) {
                                          auto self = weakSelf.lock();
                                          if (!self) return;
                                          if (result.error) {
                                              const auto next = self->nextAttemptURL(attempt);
                                              recordAttempt(attempt, model, result.error, !next);
                                              if (next) {
                                                  self->displayImage(*next, weakView.lock(), attempt.index + 1,
                                                                     attempt.hasSession, options, attempt.detour,
                                                                     completed);
                                              } else if (completed) {
                                                  completed(result.image, result.error, result.cacheType, imageURL);
                                              }
                                              return;
                                          }
                                          if (auto view = weakView.lock()) view->setImage(result.image);
                                          recordAttempt(attempt, model, std::nullopt, true);
                                          if (completed)
                                              completed(result.image, std::nullopt, result.cacheType, imageURL);
                                      });
    });
}

// Load --------------------------------------------------------------------------

void CSImageLoader::loadImage(const std::string& url, LoadCompleted completed) {
    std::weak_ptr<CSImageLoader> weakSelf = std::static_pointer_cast<CSImageLoader>(shared_from_this());
    plat::DispatchQueue::global()->async([weakSelf, url, completed = std::move(completed)] {
        ensureDownloadHostTable();
        if (auto self = weakSelf.lock()) {
            self->loadImage(url, kCSImageRetryFailed, 0, hasSessionInURL(url), isDirectURL(url), completed);
        }
    });
}

void CSImageLoader::loadImage(const std::string& url, std::uint64_t options, std::uint64_t index, bool hasSession,
                              bool isDetour, LoadCompleted completed) {
    const Attempt attempt{url, index, hasSession, isDetour};
    auto model = CSExceptionModel::modelStartingNow();
    std::weak_ptr<CSImageLoader> weakSelf = std::static_pointer_cast<CSImageLoader>(shared_from_this());
    CSImageLoaderManager::sharedManager()->downloadImageWithURL(
        url, options,
        [weakSelf, attempt, options, model, completed = std::move(completed)](const CSImageDownloadResult& result,
                                                                              const std::string& imageURL) {
            auto self = weakSelf.lock();
            if (!self) return;
            if (result.error) {
                const auto next = self->nextAttemptURL(attempt);
                recordAttempt(attempt, model, result.error, !next);
                if (next) {
                    self->loadImage(*next, options, attempt.index + 1, attempt.hasSession, attempt.detour, completed);
                } else if (completed) {
                    completed(result.image, result.error, result.cacheType, true, imageURL);
                }
                return;
            }
            recordAttempt(attempt, model, std::nullopt, true);
            if (completed) completed(result.image, std::nullopt, result.cacheType, true, imageURL);
        });
}

// Synchronous -------------------------------------------------------------------

std::shared_ptr<plat::Image> CSImageLoader::loadImageSync(const std::string& url, plat::Size imageSize,
                                                          plat::Error* outError) {
    ensureDownloadHostTable();
    return loadImageSync(url, imageSize, outError, kCSImageRetryFailed, 0, hasSessionInURL(url));
}

std::shared_ptr<plat::Image> CSImageLoader::loadImageSync(const std::string& url, plat::Size imageSize,
                                                          plat::Error* outError, std::uint64_t options,
                                                          std::uint64_t index, bool hasSession) {
    CSImageLoaderManager::sharedManager()->setDownloadTimeout(kSyncDownloadTimeout);
    return downLoadImageSync(url, options, index, hasSession, imageSize, isDirectURL(url), outError);
}

std::shared_ptr<plat::Image> CSImageLoader::downLoadImageSync(const std::string& url, std::uint64_t options,
                                                              std::uint64_t index, bool hasSession, plat::Size size,
                                                              bool isDetour, plat::Error* outError) {
    // The chain runs as a loop on the calling thread: one waiting thread
    // however many attempts it takes.
    auto manager = CSImageLoaderManager::sharedManager();
    Attempt attempt{url, index, hasSession, isDetour};
    for (;;) {
        auto model = CSExceptionModel::modelStartingNow();
        const CSImageDownloadResult result = manager->downloadImageSync(attempt.url, options);
        if (!result.error) {
            recordAttempt(attempt, model, std::nullopt, true);
            return mup_reSizeImage(result.image, size);
        }
        const auto next = nextAttemptURL(attempt);
        recordAttempt(attempt, model, result.error, !next);
        if (!next) {
            if (outError != nullptr) *outError = *result.error;
            return nullptr;
        }
        attempt.url = *next;
        ++attempt.index;
    }
}

// Entries -----------------------------------------------------------------------

plat::Result<std::string> CSImageLoader::imageURLForDentry(const std::string& dentryId, std::int64_t size) {
    if (dentryId.empty()) {
        plat::Error error;
        CSParameterError(&error);
        return error;
    }
    auto provider = CSContentServiceManager::currentManager()->sessionProvider();
    if (!provider) return missingSessionError("no session provider is installed");
    auto session = provider->contentServiceSession();
    if (!session.ok()) return session.error();
    if (session.value().empty()) return missingSessionError("the provider issued an empty session");
    const auto base = CSEnvironment::currentDownURL();
    if (!base) return missingSessionError("no download host");
    std::string url = *base;
    while (!url.empty() && url.back() == '/') url.pop_back();
    url = CSAppendQueryItem(url + "/download", "dentryId", dentryId);
    if (size != 0) url = CSAppendQueryItem(url, "size", std::to_string(size));
    return CSAppendQueryItem(url, "session", session.value());
}

void CSImageLoader::loadDentryImage(const std::string& dentryId, std::int64_t size, LoadCompleted completed) {
    std::weak_ptr<CSImageLoader> weakSelf = std::static_pointer_cast<CSImageLoader>(shared_from_this());
    plat::DispatchQueue::global()->async([weakSelf, dentryId, size, completed = std::move(completed)] {
        auto self = weakSelf.lock();
        if (!self) return;
        auto url = imageURLForDentry(dentryId, size);
        if (!url.ok()) {
            plat::DispatchQueue::main()->async([completed, error = url.error()] {
                if (completed) completed(nullptr, error, CSImageCacheType::None, true, std::string());
            });
            return;
        }
        self->loadImage(url.value(), completed);
    });
}

// Cache -------------------------------------------------------------------------

void CSImageLoader::removeFromMemeCache(const std::string& key) {
    CSImageLoaderManager::sharedManager()->imageCache().removeImageFromMemory(key);
}

void CSImageLoader::removeFromDiscCache(const std::string& key) {
    CSImageLoaderManager::sharedManager()->imageCache().removeImage(key);
}

std::shared_ptr<plat::Image> CSImageLoader::getDiscCacheFile(const std::string& key) {
    return CSImageLoaderManager::sharedManager()->imageCache().imageFromCache(key);
}

#include "ContentServiceSDK/CSImageLoaderManager.h"

#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSHTTPExchange.h"
#include "MUPFoundation/NSObject+MUPNotificationController.h"
#include "plat/DispatchQueue.h"
#include "plat/NotificationNames.h"
#include "plat/HTTPResponseSerializer.h"
#include "plat/StringUtils.h"
#include "plat/URLComponents.h"

namespace {

plat::Error imageError(CSImageLoaderErrorCode code, const std::string& description) {
  return plat::Error::make(CSImageLoaderErrorDomain, code, description);
}

bool isWebAddress(const std::string& url) {
  auto components = plat::URLComponents::componentsWithString(url);
  if (!components || !components->scheme() || !components->host() || components->host()->empty()) return false;
  const std::string scheme = plat::lowercase(*components->scheme());
  return scheme == "http" || scheme == "https";
}

}  // namespace

std::shared_ptr<CSImageLoaderManager> CSImageLoaderManager::sharedManager() {
  static const std::shared_ptr<CSImageLoaderManager> manager = [] {
    auto made = std::make_shared<CSImageLoaderManager>();
    std::weak_ptr<CSImageLoaderManager> weak = made;
    notificationController(*made)->observeNotification(
        plat::kApplicationDidEnterBackgroundNotification, nullptr, [weak](const plat::Notification&) {
          plat::DispatchQueue::global()->async([weak] {
            if (auto self = weak.lock()) self->imageCache().cleanDisk();
          });
        });
    return made;
  }();
  return manager;
}

void CSImageLoaderManager::downloadImageWithURL(const std::string& url, std::uint64_t options, Completed completed) {
  std::weak_ptr<CSImageLoaderManager> weakSelf =
      std::static_pointer_cast<CSImageLoaderManager>(shared_from_this());
  plat::DispatchQueue::global()->async([weakSelf, url, options, completed = std::move(completed)] {
    CSImageDownloadResult result;
    if (auto self = weakSelf.lock()) {
      result = self->downloadImageSync(url, options);
    } else {
      result.error = imageError(kCSImageErrorBadURL, "The image manager is gone.");
    }
    plat::DispatchQueue::main()->async([completed, result, url] {
      if (completed) completed(result, url);
    });
  });
}

CSImageDownloadResult CSImageLoaderManager::downloadImageSync(const std::string& url, std::uint64_t options) {
  CSImageDownloadResult result;
  if (!isWebAddress(url)) {
    result.error = imageError(kCSImageErrorBadURL, "Not an http(s) image address.");
    return result;
  }
  if (auto image = cache_.imageFromMemoryCache(url)) return {image, std::nullopt, CSImageCacheType::Memory};
  if (auto image = cache_.imageFromDiskCache(url)) return {image, std::nullopt, CSImageCacheType::Disk};
  if ((options & kCSImageRetryFailed) == 0 && isFailedURL(url)) {
    result.error = imageError(kCSImageErrorFailedBefore, "The image address failed before.");
    return result;
  }
  result = fetch(url);
  rememberFailure(url, result.error.has_value());
  return result;
}

CSImageDownloadResult CSImageLoaderManager::fetch(const std::string& url) {
  CSImageDownloadResult result;
  CSHTTPResult answer = CSHTTPExchange::get(url, downloadTimeout());
  if (answer.error) {
    result.error = answer.error;
    return result;
  }
  const plat::Data body = answer.body.value_or(plat::Data{});
  plat::Error statusError;
  if (!plat::HTTPResponseSerializer::serializer()->validateResponse(answer.response.get(), body, &statusError)) {
    result.error = CSErrorCode::getTDWErrorWithMUPDownloadError(statusError);
    return result;
  }
  auto decoded = plat::Image::decode(body);
  if (!decoded.ok()) {
    result.error = imageError(kCSImageErrorNotAnImage, "The answer is not an image: " +
                                                           decoded.error().localizedDescription());
    return result;
  }
  result.image = decoded.value();
  cache_.storeImage(result.image, body, url);
  return result;
}

bool CSImageLoaderManager::isFailedURL(const std::string& url) const {
  std::lock_guard lock(failedMutex_);
  return failedURLs_.count(url) != 0;
}

void CSImageLoaderManager::rememberFailure(const std::string& url, bool failed) {
  std::lock_guard lock(failedMutex_);
  if (failed) {
    failedURLs_.insert(url);
  } else {
    failedURLs_.erase(url);
  }
}

void CSImageLoaderManager::resetForTesting() {
  cache_.clearMemory();
  std::lock_guard lock(failedMutex_);
  failedURLs_.clear();
}

#include "plat/UrlImageLoader.h"

#include "plat/Button.h"
#include "plat/ImageCache.h"
#include "plat/ImageView.h"
#include "plat/WebImageManager.h"
#include "plat/WebImageViews.h"

namespace plat {

namespace {

// Every load may try an address that failed before.
constexpr std::uint64_t kLoadOptions = WebImageOptions::RetryFailed;

WebImageViewCompleted adapt(UrlImageLoader::Completion completion) {
    if (!completion) return {};
    return [completion = std::move(completion)](const std::shared_ptr<Image>& image, const std::optional<Error>&,
                                                ImageCacheType cacheType, const std::string&) {
        completion(image, cacheType != ImageCacheType::None);
    };
}

}  // namespace

std::shared_ptr<UrlImageLoader> UrlImageLoader::shared() {
    static const auto loader = std::make_shared<UrlImageLoader>();
    return loader;
}

void UrlImageLoader::resetSharedForTesting() { WebImageManager::sharedManager()->resetForTesting(); }

std::string UrlImageLoader::diskFolder() const { return ImageCache::diskCacheDirectory(); }

std::string UrlImageLoader::diskPathForURL(const std::string& url) const {
    return ImageCache::diskCachePath(WebImageManager::cacheKeyForURL(url));
}

void UrlImageLoader::loadImage(const std::shared_ptr<ImageView>& view, const std::string& url,
                               std::shared_ptr<Image> placeholder, Completion completion) {
    if (!view) return;
    // A memory hit is set at once, superseding any earlier load of the view.
    if (auto image = url.empty() ? nullptr : cachedImage(url)) {
        cancelCurrentImageLoad(*view);
        view->setImage(image);
        if (completion) completion(image, true);
        return;
    }
    setImageWithURL(*view, url, std::move(placeholder), kLoadOptions, {}, adapt(std::move(completion)));
}

void UrlImageLoader::loadBackgroundImage(const std::shared_ptr<Button>& button, const std::string& url, unsigned state,
                                         std::shared_ptr<Image> placeholder, Completion completion) {
    if (!button) return;
    if (auto image = url.empty() ? nullptr : cachedImage(url)) {
        cancelBackgroundImageLoad(*button, state);
        button->setBackgroundImage(image, state);
        if (completion) completion(image, true);
        return;
    }
    setBackgroundImageWithURL(*button, url, state, std::move(placeholder), kLoadOptions, adapt(std::move(completion)));
}

std::shared_ptr<Image> UrlImageLoader::cachedImage(const std::string& url) const {
    return ImageCache::sharedImageCache().imageFromMemoryCache(WebImageManager::cacheKeyForURL(url));
}

void UrlImageLoader::clearMemory() { ImageCache::sharedImageCache().clearMemory(); }

void UrlImageLoader::clearDisk() { ImageCache::sharedImageCache().clearDisk(); }

}  // namespace plat

#include "UCExtend/UCEUserAvtarManager.h"

#include <map>
#include <mutex>
#include <set>

#include "MUPFoundationProfiler/MUPLog.h"
#include "UCExtend/UCE302ResponseDatabase.h"
#include "UCSDK/UCCurrentUser.h"
#include "UCSDK/UCErrorCode.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UCUser.h"
#include "plat/DispatchQueue.h"
#include "plat/ImageCache.h"

namespace {

constexpr const char* kEmptyAvatarMessage = "头像不能为空";

/// Every avatar address loaded per uid in this process (for the removal of
/// all sizes).
struct LoadedAddresses {
    std::mutex mutex;
    std::map<std::uint64_t, std::set<std::string>> byUid;
};

LoadedAddresses& loadedAddresses() {
    static LoadedAddresses shared;
    return shared;
}

void rememberAddress(std::uint64_t uid, const std::string& url) {
    auto& known = loadedAddresses();
    std::lock_guard lock(known.mutex);
    known.byUid[uid].insert(url);
}

std::uint64_t signedInUid() {
    auto current = UCManager::getCurrentUser();
    return current ? current->uid() : 0;
}

void removeAddress(const std::string& url) {
    auto& cache = plat::ImageCache::sharedImageCache();
    if (auto final = UCE302ResponseDatabase::shareDatabase().finalURLForURL(url)) cache.removeImage(*final);
    cache.removeImage(url);
    UCE302ResponseDatabase::shareDatabase().removeCachedResponseForURL(url);
}

}  // namespace

std::optional<std::string> UCEUserAvtarManager::getAvatarURLWithUid(std::uint64_t uid, std::int64_t size) {
    if (uid != 0 && uid == signedInUid()) return UCManager::getAvatarRealURLWithUid(uid, std::nullopt, size);
    return UCManager::getAvatarWithUid(uid, std::nullopt, size);
}

std::shared_ptr<plat::WebImageOperation> UCEUserAvtarManager::loadAvatar(std::uint64_t uid, std::int64_t size,
                                                                         std::uint64_t options, Loaded loaded) {
    auto url = getAvatarURLWithUid(uid, size);
    if (!url) return nullptr;
    rememberAddress(uid, *url);
    const auto redirected = UCE302ResponseDatabase::shareDatabase().finalURLForURL(*url);
    const std::string target = redirected.value_or(*url);
    if (redirected) rememberAddress(uid, target);
    options |= plat::WebImageOptions::RetryFailed | plat::WebImageOptions::RefreshCached;
    return plat::WebImageManager::sharedManager()->loadImageWithURL(
        target, options, {},
        [uid, address = *url, target, loaded = std::move(loaded)](const plat::WebImageResult& result, bool finished,
                                                                  const std::string&) {
            if (!finished) return;
            if (!result.responseURL.empty() && result.responseURL != target) {
                // The avatar service sent the picture elsewhere: go there directly
                // next time.
                UCE302ResponseDatabase::shareDatabase().storeRedirect(address, result.responseURL);
                rememberAddress(uid, result.responseURL);
            }
            if (loaded) loaded(result.image, result.error);
        });
}

void UCEUserAvtarManager::uploadUserAvtarWithImage(
    const std::shared_ptr<plat::Image>& image, std::function<void(const std::shared_ptr<plat::Image>& image)> success,
    std::function<void(const plat::Error& error)> failure) {
    if (!image) {
        if (failure) {
            failure(
                plat::Error(UCErrorDomain, 0, plat::Dictionary{{plat::kLocalizedDescriptionKey, kEmptyAvatarMessage}}));
        }
        return;
    }
    plat::DispatchQueue::global()->async([image, success = std::move(success), failure = std::move(failure)] {
        auto current = UCManager::getCurrentUser();
        plat::Error error;
        bool uploaded = false;
        std::uint64_t uid = 0;
        if (!current || !current->user()) {
            UCSetInvalidTokenError(&error);
        } else {
            uid = current->uid();
            uploaded = current->user()->setAvatar(image, std::nullopt, &error);
        }
        plat::DispatchQueue::main()->async([=] {
            if (!uploaded) {
                if (failure) failure(error);
                return;
            }
            removeCachedAvatarsOfUid(uid);
            if (success) success(image);
        });
    });
}

void UCEUserAvtarManager::removeCachedAvatarsOfUid(std::uint64_t uid) {
    if (uid == 0) return;
    std::set<std::string> addresses;
    {
        auto& known = loadedAddresses();
        std::lock_guard lock(known.mutex);
        addresses = known.byUid[uid];
    }
    for (std::int64_t size : kKnownSizes) {
        if (auto direct = UCManager::getAvatarRealURLWithUid(uid, std::nullopt, size)) addresses.insert(*direct);
        if (auto cdn = UCManager::getAvatarWithUid(uid, std::nullopt, size)) addresses.insert(*cdn);
    }
    for (const auto& url : addresses) removeAddress(url);
}

std::optional<std::string> AvatarOperationHelper::getAvatarURLWithUid(std::uint64_t uid, std::int64_t size,
                                                                      const std::optional<std::string>& realm) {
    return UCManager::getAvatarWithUid(uid, realm, size);
}

bool AvatarOperationHelper::uploadUserAvtarWithUid(std::uint64_t uid, const plat::Data& avatarData,
                                                   const std::optional<std::string>& realm, plat::Error* error) {
    return UCManager::uploadAvatar(uid, avatarData, realm, error);
}

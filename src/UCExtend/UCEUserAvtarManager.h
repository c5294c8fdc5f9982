#pragma once
// Avatars of users: their addresses, loading through the image downloader
// (with the redirect store), the upload of the signed-in user's avatar and
// the removal of a user's cached avatars.
//
// Addresses: the direct one (UCManager::getAvatarRealURLWithUid) for the
// signed-in user, the content-delivery one (UCManager::getAvatarWithUid)
// for everybody else; no realm; sizes in pixels (0: the original).
//
// Loading: an address redirected less than a day ago (UCE302ResponseDatabase)
// is loaded at its final address; a download that ends at another address
// records the redirect. Pictures load without credentials. Retry-failed and
// refresh-cached are always added to the options.
//
// Thread safety: addresses from any thread; loads answer on the main queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plat/Error.h"
#include "plat/Image.h"
#include "plat/WebImageManager.h"

class UCEUserAvtarManager {
public:
    UCEUserAvtarManager() = delete;

    /// The sizes the application asks for; their cached pictures are removed
    /// together with every address loaded for the user in this process.
    static constexpr std::int64_t kKnownSizes[] = {0, 80, 120, 160, 960};

    using Loaded =
        std::function<void(const std::shared_ptr<plat::Image>& image, const std::optional<plat::Error>& error)>;

    static std::optional<std::string> getAvatarURLWithUid(std::uint64_t uid, std::int64_t size);
    /// Loads the avatar of `uid` at `size`; `loaded` runs once on the main
    /// queue unless the operation is cancelled. None (and no call) for uid 0
    /// or without an avatar base.
    static std::shared_ptr<plat::WebImageOperation> loadAvatar(std::uint64_t uid, std::int64_t size,
                                                               std::uint64_t options, Loaded loaded);
    /// Without a picture: failure at once with "头像不能为空" (UCErrorDomain,
    /// 0). Otherwise uploads it for the signed-in user on a background queue;
    /// on the main queue either failure with the upload's error, or the
    /// user's cached avatars removed and success with the picture.
    static void uploadUserAvtarWithImage(const std::shared_ptr<plat::Image>& image,
                                         std::function<void(const std::shared_ptr<plat::Image>& image)> success,
                                         std::function<void(const plat::Error& error)> failure);
    /// Removes the user's cached avatars of every size: the downloader's
    /// memory and disk entries and the redirect store's.
    static void removeCachedAvatarsOfUid(std::uint64_t uid);
};

class AvatarOperationHelper {
public:
    AvatarOperationHelper() = delete;
    /// The content-delivery address of the avatar of `uid` for `realm`.
    static std::optional<std::string> getAvatarURLWithUid(std::uint64_t uid, std::int64_t size,
                                                          const std::optional<std::string>& realm);
    /// Uploads JPEG data as the avatar of `uid` (UCManager::uploadAvatar).
    static bool uploadUserAvtarWithUid(std::uint64_t uid, const plat::Data& avatarData,
                                       const std::optional<std::string>& realm, plat::Error* error);
};

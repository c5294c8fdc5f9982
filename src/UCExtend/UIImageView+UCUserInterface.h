#pragma once
// Avatars by user id on the platform's image views and buttons.
//
// A view keeps the id it stands for: a new call replaces the load still
// running; a loaded picture is applied only while the view still holds that
// id. Id 0 cancels and shows the placeholder (the default avatar of
// "UCSDKBundle.bundle" when none is given). The address comes from
// UCEUserAvtarManager (direct for the signed-in user, content delivery for
// others); retry-failed and refresh-cached are always added. A failed load
// leaves the placeholder.
//
// Main thread only; callbacks run on the main queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "plat/Button.h"
#include "plat/Error.h"
#include "plat/Image.h"
#include "plat/ImageView.h"

/// The size the short forms ask for (pixels).
inline constexpr std::int64_t kUCEDefaultAvatarSize = 80;

using UCEAvatarSuccess = std::function<void(std::uint64_t uid, const std::shared_ptr<plat::Image>& image)>;
using UCEAvatarFailure = std::function<void(std::uint64_t uid, const plat::Error& error)>;

/// The user centre's default avatar picture.
std::shared_ptr<plat::Image> uce_defaultAvatarImage();

/// `options`: the downloader's option bits, to which retry-failed and
/// refresh-cached are always added.
void setAvatarWithUid(plat::ImageView& view, std::uint64_t uid, std::shared_ptr<plat::Image> placeholder,
                      std::int64_t size, UCEAvatarSuccess success, UCEAvatarFailure failure, std::uint64_t options = 0);
/// The one-argument callback forms.
void setAvatarWithUid(plat::ImageView& view, std::uint64_t uid, std::shared_ptr<plat::Image> placeholder,
                      std::int64_t size, std::function<void(const std::shared_ptr<plat::Image>& image)> success,
                      std::function<void(const plat::Error& error)> failure);
/// Size 80 with `placeholder` (none: the default avatar).
void setAvatarWithUid(plat::ImageView& view, std::uint64_t uid, std::shared_ptr<plat::Image> placeholder);
/// Size 80, no placeholder: the view keeps its picture until the new one is there.
void setAvatarWithUid(plat::ImageView& view, std::uint64_t uid);
/// Forgets the view's id and cancels its load.
void cancelCurrentUidAvatarLoad(plat::ImageView& view);
/// The id the view stands for (0: none).
std::uint64_t uce_avatarUidOf(const plat::ImageView& view);

/// The avatar of `uid` (size 80) as the button's image for `state`, with the
/// placeholder meanwhile; the same id rules per button and state.
void setAvatarForState(plat::Button& button, unsigned state, std::uint64_t uid,
                       std::shared_ptr<plat::Image> placeholder);

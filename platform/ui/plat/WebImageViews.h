#pragma once
// Image views and buttons that show a picture of an address through the
// image downloader (WebImageManager). A new load on a view (or on a button's
// state) cancels the earlier one, so a view re-used for another address never
// shows the earlier picture. The placeholder shows until the picture is
// there; a failed load leaves the placeholder. Callbacks run on the main queue.
//
// Main thread only.

#include "plat/Button.h"
#include "plat/ImageView.h"
#include "plat/WebImageManager.h"

#include <memory>
#include <string>

namespace plat {

/// (image or null, error, cache type, address).
using WebImageViewCompleted = std::function<void(const std::shared_ptr<Image>& image, const std::optional<Error>& error,
                                                 ImageCacheType cacheType, const std::string& url)>;

/// Loads `url` into the view. `manager` null: the shared manager.
std::shared_ptr<WebImageOperation> setImageWithURL(ImageView& view, const std::string& url,
                                                   std::shared_ptr<Image> placeholder = nullptr,
                                                   std::uint64_t options = 0, WebImageManager::Progress progress = {},
                                                   WebImageViewCompleted completed = {},
                                                   std::shared_ptr<WebImageManager> manager = nullptr);
/// Stops the view's load, if any.
void cancelCurrentImageLoad(ImageView& view);
/// The address the view loads or last loaded ("" when none).
std::string imageURLOf(const ImageView& view);

/// Loads `url` as the button's image (or background image) for `state`.
std::shared_ptr<WebImageOperation> setImageWithURL(Button& button, const std::string& url, unsigned state,
                                                   std::shared_ptr<Image> placeholder = nullptr,
                                                   std::uint64_t options = 0, WebImageViewCompleted completed = {},
                                                   std::shared_ptr<WebImageManager> manager = nullptr);
std::shared_ptr<WebImageOperation> setBackgroundImageWithURL(Button& button, const std::string& url, unsigned state,
                                                             std::shared_ptr<Image> placeholder = nullptr,
                                                             std::uint64_t options = 0,
                                                             WebImageViewCompleted completed = {},
                                                             std::shared_ptr<WebImageManager> manager = nullptr);
void cancelImageLoad(Button& button, unsigned state);
void cancelBackgroundImageLoad(Button& button, unsigned state);

}  // namespace plat

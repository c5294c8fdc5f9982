#include "plat/WebImageViews.h"

namespace plat {

namespace {

// What a view (or a button state) loads: the running handle and the address.
struct WebImageLoad {
    std::shared_ptr<WebImageOperation> operation;
    std::string url;
};

std::string loadKey(const std::string& kind, unsigned state) {
    return "plat.webimage." + kind + "." + std::to_string(state);
}

void cancelLoad(Object& owner, const std::string& key) {
    if (auto load = owner.attachment<WebImageLoad>(key); load && load->operation) load->operation->cancel();
}

/// Starts a load for `owner` under `key`, replacing (and cancelling) the one before; `apply` shows the image.
std::shared_ptr<WebImageOperation> startLoad(Object& owner, const std::string& key, const std::string& url,
                                             std::uint64_t options, WebImageManager::Progress progress,
                                             WebImageViewCompleted completed, std::shared_ptr<WebImageManager> manager,
                                             std::function<void(Object&, const std::shared_ptr<Image>&)> apply) {
    cancelLoad(owner, key);
    auto load = std::make_shared<WebImageLoad>();
    load->url = url;
    owner.setAttachment(key, load);
    if (!manager) manager = WebImageManager::sharedManager();
    std::weak_ptr<Object> weakOwner = owner.weak_from_this();
    std::weak_ptr<WebImageLoad> weakLoad = load;
    load->operation =
        manager->loadImageWithURL(url, options, std::move(progress),
                                  [weakOwner, weakLoad, key, completed, apply](const WebImageResult& result,
                                                                               bool finished, const std::string& u) {
                                      auto owner = weakOwner.lock();
                                      auto current = weakLoad.lock();
                                      // Only the load the owner holds now may change it.
                                      if (!owner || !current || owner->attachment<WebImageLoad>(key) != current) return;
                                      if (result.image) apply(*owner, result.image);
                                      if (finished && completed)
                                          completed(result.image, result.error, result.cacheType, u);
                                  });
    return load->operation;
}

}  // namespace

std::shared_ptr<WebImageOperation> setImageWithURL(ImageView& view, const std::string& url,
                                                   std::shared_ptr<Image> placeholder, std::uint64_t options,
                                                   WebImageManager::Progress progress, WebImageViewCompleted completed,
                                                   std::shared_ptr<WebImageManager> manager) {
    cancelCurrentImageLoad(view);
    view.setImage(std::move(placeholder));
    return startLoad(
        view, loadKey("view", 0), url, options, std::move(progress), std::move(completed), std::move(manager),
        [](Object& owner, const std::shared_ptr<Image>& image) { static_cast<ImageView&>(owner).setImage(image); });
}

void cancelCurrentImageLoad(ImageView& view) { cancelLoad(view, loadKey("view", 0)); }

std::string imageURLOf(const ImageView& view) {
    auto load = view.attachment<WebImageLoad>(loadKey("view", 0));
    return load ? load->url : std::string();
}

namespace {
/// A button's image or background image for one state, through `set`.
std::shared_ptr<WebImageOperation> loadButtonImage(Button& button, const std::string& kind, unsigned state,
                                                   const std::string& url, std::shared_ptr<Image> placeholder,
                                                   std::uint64_t options, WebImageViewCompleted completed,
                                                   std::shared_ptr<WebImageManager> manager,
                                                   void (Button::*set)(std::shared_ptr<Image>, unsigned)) {
    const std::string key = loadKey(kind, state);
    cancelLoad(button, key);
    (button.*set)(std::move(placeholder), state);
    return startLoad(button, key, url, options, {}, std::move(completed), std::move(manager),
                     [state, set](Object& owner, const std::shared_ptr<Image>& image) {
                         (static_cast<Button&>(owner).*set)(image, state);
                     });
}
}  // namespace

std::shared_ptr<WebImageOperation> setImageWithURL(Button& button, const std::string& url, unsigned state,
                                                   std::shared_ptr<Image> placeholder, std::uint64_t options,
                                                   WebImageViewCompleted completed,
                                                   std::shared_ptr<WebImageManager> manager) {
    return loadButtonImage(button, "image", state, url, std::move(placeholder), options, std::move(completed),
                           std::move(manager), &Button::setImage);
}

std::shared_ptr<WebImageOperation> setBackgroundImageWithURL(Button& button, const std::string& url, unsigned state,
                                                             std::shared_ptr<Image> placeholder, std::uint64_t options,
                                                             WebImageViewCompleted completed,
                                                             std::shared_ptr<WebImageManager> manager) {
    return loadButtonImage(button, "background", state, url, std::move(placeholder), options, std::move(completed),
                           std::move(manager), &Button::setBackgroundImage);
}

void cancelImageLoad(Button& button, unsigned state) { cancelLoad(button, loadKey("image", state)); }
void cancelBackgroundImageLoad(Button& button, unsigned state) { cancelLoad(button, loadKey("background", state)); }

}  // namespace plat

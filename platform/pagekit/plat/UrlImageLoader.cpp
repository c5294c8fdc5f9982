#include "plat/UrlImageLoader.h"

#include <filesystem>

#include "plat/Button.h"
#include "plat/DispatchQueue.h"
#include "plat/FileManager.h"
#include "plat/HTTPURLResponse.h"
#include "plat/Image.h"
#include "plat/ImageView.h"
#include "plat/PageKitHelpers.h"
#include "plat/Sandbox.h"
#include "plat/URLRequest.h"
#include "plat/URLSession.h"
#include "plat/URLSessionTask.h"

namespace plat {

namespace {
std::shared_ptr<UrlImageLoader>& sharedSlot() {
    static std::shared_ptr<UrlImageLoader> loader;
    return loader;
}
constexpr const char* kTokenPrefix = "plat.pagekit.imageLoad.";
}  // namespace

std::shared_ptr<UrlImageLoader> UrlImageLoader::shared() {
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_shared<UrlImageLoader>(
            (std::filesystem::path(Sandbox::cachesDirectory()) / "ImageCache").string());
    return slot;
}

void UrlImageLoader::resetSharedForTesting() { sharedSlot().reset(); }

UrlImageLoader::UrlImageLoader(std::string diskFolder)
    : folder_(std::move(diskFolder)),
      session_(URLSession::sessionWithConfiguration(URLSessionConfiguration::defaultSessionConfiguration(), nullptr,
                                                    DispatchQueue::global())),
      memory_("ImageCache", 0, kImageMemoryLimit) {}

std::string UrlImageLoader::diskPathForURL(const std::string& url) const {
    return (std::filesystem::path(folder_) / md5UpperHex(url)).string();
}

std::shared_ptr<Image> UrlImageLoader::cachedImage(const std::string& url) const {
    return memory_.objectForKey(url).asObjectOf<Image>();
}

void UrlImageLoader::remember(const std::string& url, const std::shared_ptr<Image>& image) {
    const auto cost =
        static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight()) * 4;
    memory_.setObject(Value(image), url, cost);
}

void UrlImageLoader::clearMemory() { memory_.removeAllObjects(); }

void UrlImageLoader::clearDisk() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::uint64_t UrlImageLoader::downloadCount() const {
    std::lock_guard lock(mutex_);
    return downloads_;
}

void UrlImageLoader::loadImage(const std::shared_ptr<ImageView>& view, const std::string& url,
                               std::shared_ptr<Image> placeholder, Completion completion) {
    if (!view) return;
    view->setImage(std::move(placeholder));
    std::weak_ptr<ImageView> weak = view;
    load(
        url, view, kTokenPrefix + std::string("image"),
        [weak](const std::shared_ptr<Image>& image) {
            if (auto v = weak.lock()) v->setImage(image);
        },
        std::move(completion));
}

void UrlImageLoader::loadBackgroundImage(const std::shared_ptr<Button>& button, const std::string& url, unsigned state,
                                         std::shared_ptr<Image> placeholder, Completion completion) {
    if (!button) return;
    button->setBackgroundImage(std::move(placeholder), state);
    std::weak_ptr<Button> weak = button;
    load(
        url, button, kTokenPrefix + std::string("background.") + std::to_string(state),
        [weak, state](const std::shared_ptr<Image>& image) {
            if (auto b = weak.lock()) b->setBackgroundImage(image, state);
        },
        std::move(completion));
}

void UrlImageLoader::load(const std::string& url, const std::shared_ptr<Object>& object, std::string tokenKey,
                          Apply apply, Completion completion) {
    std::uint64_t token;
    {
        std::lock_guard lock(mutex_);
        token = ++nextToken_;
    }
    object->setAttachment(tokenKey, Value(static_cast<std::int64_t>(token)));
    if (url.empty()) {
        if (completion) completion(nullptr, false);
        return;
    }
    if (auto image = cachedImage(url)) {
        apply(image);
        if (completion) completion(image, true);
        return;
    }
    std::weak_ptr<Object> weakTarget = object;
    auto self = shared_from_this();
    fetch(url, [self, url, weakTarget, tokenKey, token, apply, completion](std::shared_ptr<Image> image) {
        // Main thread: only the latest load of the target applies its image.
        auto target = weakTarget.lock();
        if (!target || target->attachment(tokenKey).asInt() != static_cast<std::int64_t>(token)) return;
        if (image) apply(image);
        if (completion) completion(image, false);
    });
}

void UrlImageLoader::fetch(const std::string& url, std::function<void(std::shared_ptr<Image>)> done) {
    auto self = shared_from_this();
    DispatchQueue::global()->async([self, url, done = std::move(done)]() mutable {
        const auto path = self->diskPathForURL(url);
        if (auto bytes = FileManager::readFile(path)) {
            if (auto image = Image::imageWithData(*bytes)) {
                self->remember(url, image);
                DispatchQueue::main()->async([done, image] { done(image); });
                return;
            }
        }
        {
            std::lock_guard lock(self->mutex_);
            ++self->downloads_;
        }
        auto task = self->session_->dataTaskWithRequest(
            URLRequest(url), [self, url, path, done](const Data& data, const std::shared_ptr<URLResponse>& response,
                                                     const std::optional<Error>& error) {
                std::shared_ptr<Image> image;
                auto http = std::dynamic_pointer_cast<HTTPURLResponse>(response);
                const bool ok = !error && (!http || (http->statusCode() >= 200 && http->statusCode() < 300));
                if (ok) image = Image::imageWithData(data);
                if (image) {
                    self->remember(url, image);
                    if (FileManager::createDirectory(self->folder_)) (void)FileManager::writeFile(path, data);
                }
                DispatchQueue::main()->async([done, image] { done(image); });
            });
        task->resume();
    });
}

}  // namespace plat

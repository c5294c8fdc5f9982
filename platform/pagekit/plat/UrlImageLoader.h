#pragma once

// Images by URL for image views and button backgrounds, with a memory cache
// (at most kImageMemoryLimit bytes of pixels, least recently used dropped
// first) and a disk cache (one file per URL, named by the MD5 of the URL text).
//
// A load sets the placeholder at once; a memory or disk hit makes no request;
// otherwise the image is downloaded in the background and set on the main
// thread. A URL that failed is tried again at its next load. A later load on
// the same view (or the same button state) supersedes an earlier one, even
// when the earlier answer arrives last. Loads are started on the main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "plat/MemoryCache.h"

namespace plat {

class Button;
class Object;
class Image;
class ImageView;
class URLSession;

inline constexpr std::size_t kImageMemoryLimit = 64u << 20;

class UrlImageLoader : public std::enable_shared_from_this<UrlImageLoader> {
public:
    // Called on the main thread with the image (null on failure) once a load ends.
    using Completion = std::function<void(const std::shared_ptr<Image>& image, bool fromCache)>;

    // The shared loader, whose disk folder is Caches/"ImageCache".
    static std::shared_ptr<UrlImageLoader> shared();
    static void resetSharedForTesting();

    explicit UrlImageLoader(std::string diskFolder);

    const std::string& diskFolder() const { return folder_; }
    std::string diskPathForURL(const std::string& url) const;

    void loadImage(const std::shared_ptr<ImageView>& view, const std::string& url,
                   std::shared_ptr<Image> placeholder = nullptr, Completion completion = nullptr);
    void loadBackgroundImage(const std::shared_ptr<Button>& button, const std::string& url, unsigned state,
                             std::shared_ptr<Image> placeholder = nullptr, Completion completion = nullptr);

    // The image held in memory for the URL, if any.
    std::shared_ptr<Image> cachedImage(const std::string& url) const;
    void clearMemory();
    // Removes every file of the disk folder (the settings page's "clear cache").
    void clearDisk();

    // Downloads started (tests count them).
    std::uint64_t downloadCount() const;

private:
    using Apply = std::function<void(const std::shared_ptr<Image>&)>;
    void load(const std::string& url, const std::shared_ptr<Object>& target, std::string tokenKey, Apply apply,
              Completion completion);
    void fetch(const std::string& url, std::function<void(std::shared_ptr<Image>)> done);
    void remember(const std::string& url, const std::shared_ptr<Image>& image);

    const std::string folder_;
    std::shared_ptr<URLSession> session_;
    MemoryCache memory_;        // images by URL text, costed by their pixel bytes
    mutable std::mutex mutex_;  // guards the fields below
    std::uint64_t downloads_ = 0;
    std::uint64_t nextToken_ = 0;
};

}  // namespace plat

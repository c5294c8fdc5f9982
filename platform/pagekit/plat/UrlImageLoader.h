#pragma once

// Images by URL for image views and button backgrounds, over the platform's
// image downloader (WebImageManager) and its one image cache: memory, then
// the disk folder Caches/"ImageCache", then a download.
//
// A load sets the placeholder at once; a memory or disk hit makes no request;
// otherwise the image is downloaded in the background and set on the main
// thread. A URL that failed is tried again at its next load. A later load on
// the same view (or the same button state) supersedes an earlier one, even
// when the earlier answer arrives last. Loads are started on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {

class Button;
class Image;
class ImageView;

class UrlImageLoader : public std::enable_shared_from_this<UrlImageLoader> {
public:
    // Called on the main thread with the image (null on failure) once a load ends.
    using Completion = std::function<void(const std::shared_ptr<Image>& image, bool fromCache)>;

    static std::shared_ptr<UrlImageLoader> shared();
    // Empties the memory cache and the downloader's failed-address list.
    static void resetSharedForTesting();

    // The disk folder of the image cache (in the current sandbox home).
    std::string diskFolder() const;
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
};

}  // namespace plat

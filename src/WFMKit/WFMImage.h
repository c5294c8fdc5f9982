#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace plat {
class Image;
class MemoryCache;
}  // namespace plat

// Image files of skins and their cache (256 images, emptied on memory
// warnings). Files are found with their screen-scale variants: the base name
// followed by "@2x" or "@3x", the extension "png" when the name has none.
//
// Thread safety: callable from any thread.
class WFMImage {
public:
    WFMImage() = delete;

    // The image of a file (scale variants looked up), cached; null when no
    // file loads.
    static std::shared_ptr<plat::Image> imageFileNamed(std::string_view path);
    // The first existing of: the base with the screen scale, then 3 (screen
    // scale 2) or 2 (otherwise), then 1 (no suffix); each with the extension.
    // The base without extension when none exists.
    static std::string fullPathForImagePath(std::string_view path);
    // The path after the application bundle's or the documents folder's
    // path; otherwise a 16-character MD5 digest of the path.
    static std::string keyForPath(std::string_view path);
    static const std::shared_ptr<plat::MemoryCache>& memoryCache();
};

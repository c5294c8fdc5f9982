#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace plat {
class Image;
}

// What pages leave behind through their bridge calls for native screens to
// pick up: texts by key (for the life of the process) and images by key (in
// memory, and as PNG files in the caches folder's "WFMJSCache", named by the
// MD5 of the key, so they outlive the process).
//
// Thread safety: every member may be called from any thread.
class WFMJSCache {
public:
    static constexpr const char* kFolderName = "WFMJSCache";

    WFMJSCache() = delete;

    static std::optional<std::string> stringForKey(std::string_view key);
    // A missing value removes the key.
    static void setString(std::optional<std::string> value, std::string_view key);
    // From memory, else from disk (then kept in memory); none when neither has it.
    static std::shared_ptr<plat::Image> imageForKey(std::string_view key);
    // Keeps the image in memory and writes it to disk; false when the file
    // could not be written. A null image removes the key in both places.
    static bool setImage(const std::shared_ptr<plat::Image>& image, std::string_view key);
    // Tests: forgets what is in memory (the files stay).
    static void clearMemory();
};

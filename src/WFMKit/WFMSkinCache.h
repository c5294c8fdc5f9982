#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {
class UserDefaults;
}

// The stored state of skins: the user-defaults suite
// "com.qj.kxp.skinSuiteName" holds the current style under "CurrentSkinKey"
// and, under each dynamic style's name, the root folder of that style
// (relative to the documents folder).
//
// A dynamic style's folder is documents/<root>/<style>. Roots and styles
// come from web pages, so every path built from them must stay inside the
// documents folder: a root with ".." components or an absolute path
// elsewhere, or a style that is not a plain folder name, is refused with an
// error record.
//
// Thread safety: callable from any thread.
class WFMSkinCache {
public:
    static constexpr const char* kSuiteName = "com.qj.kxp.skinSuiteName";

    WFMSkinCache() = delete;

    static std::optional<std::string> dynamicSkinRootDirectoryWithStyle(std::string_view style);
    static void saveDynamicSkinRootDirectory(std::string_view root, std::string_view style);
    static std::shared_ptr<plat::UserDefaults> skinUserDefault();

    // documents/<root of style>/<style>/<relative> (without a stored root,
    // documents/<style>/<relative>); none, with an error record, when the
    // path would leave the documents folder.
    static std::optional<std::string> dynamicSkinBundlePath(std::string_view style, std::string_view relative);
    // True when a root and style may be used for a dynamic skin (see above);
    // false with an error record otherwise.
    static bool acceptsDynamicSkin(std::string_view style, std::string_view root);
};

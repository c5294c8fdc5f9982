#pragma once
// What the rich-text codec needs of the emoticon manager, declared here so
// the kit stays below the emoticon libraries: the manager adopts this
// interface and installs a provider of itself when its library starts and on
// its first use.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class MUIEmoticonLookup {
public:
    virtual ~MUIEmoticonLookup() = default;
    /// The tip text of an emoticon code ("group:id"); none when unknown.
    virtual std::optional<std::string> smileyTipForStrId(std::string_view code) = 0;
    /// The emoticon's image name with its bundle path, a local path or an address.
    virtual std::optional<std::string> smileyImageNameWithBundlePathForStrId(std::string_view code) = 0;

    using Provider = std::function<std::shared_ptr<MUIEmoticonLookup>()>;
    /// Installs the provider of the process-wide look-up (replacing any other).
    static void install(Provider provider);
    /// The installed look-up; none when no emoticon manager is linked.
    static std::shared_ptr<MUIEmoticonLookup> current();
};

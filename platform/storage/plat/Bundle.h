#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Object.h"
#include "plat/StringsFile.h"
#include "plat/Value.h"

namespace plat {

/// A bundle is a folder of resources:
///
///     <bundle>/Info.plist                     optional information dictionary
///     <bundle>/<name>.<type>                  non-localised resources
///     <bundle>/<sub>/<name>.<type>            ... in sub-folders
///     <bundle>/<loc>.lproj/<name>.<type>      localised resources
///     <bundle>/<loc>.lproj/<table>.strings    string tables ("Localizable" by default)
///
/// Resource names go through SafePath::join, so a name cannot reach outside
/// the bundle. Bundles are found by path: while someone holds a bundle,
/// `bundleWithPath` answers the same object for the same folder. A bundle
/// reads its information dictionary, its list of localisations and its string
/// tables once and keeps them.
///
/// Thread safe: lookups may run on any thread.
class Bundle : public Object {
    struct Private {};

public:
    Bundle(Private, std::string path);

    /// The application's bundle: the folder set with `setMainBundlePath`, else
    /// `$APP_BUNDLE_PATH`, else the folder "bundle" beside the executable when
    /// it exists, else the executable's folder.
    static std::shared_ptr<Bundle> mainBundle();
    /// Changes the main bundle's folder (empty: back to the default).
    static void setMainBundlePath(const std::string& path);

    /// The bundle at a folder, or null when there is no folder there.
    static std::shared_ptr<Bundle> bundleWithPath(const std::string& path);

    /// The user's preferred languages, most preferred first ("zh-CN", "en").
    /// By default read from $LANGUAGE, $LC_ALL, $LC_MESSAGES or $LANG
    /// ("zh_CN.UTF-8" reads as "zh-CN"); "en" when none is set.
    static std::vector<std::string> preferredLanguages();
    /// Replaces the preferred languages (empty: back to the environment).
    static void setPreferredLanguages(std::vector<std::string> languages);

    /// Of the `available` localisations, those that serve the `preferred`
    /// languages, in the order of preference. A language matches exactly, by
    /// a shorter form of itself ("en-US" takes "en"), by its Chinese script
    /// ("zh-CN" takes "zh-Hans", "zh-TW" takes "zh-Hant"), or by a regional
    /// form of its language ("en" takes "en-GB"). Case and "_" / "-" do not
    /// matter. "Base" is never chosen.
    static std::vector<std::string> preferredLocalizationsFromArray(const std::vector<std::string>& available,
                                                                    const std::vector<std::string>& preferred);

    const std::string& bundlePath() const { return path_; }
    /// Resources lie at the bundle's top level.
    const std::string& resourcePath() const { return path_; }

    /// The information dictionary (Info.plist), empty when there is none.
    Dictionary infoDictionary() const;
    Value objectForInfoDictionaryKey(std::string_view key) const;
    /// "CFBundleIdentifier" of the information dictionary, or "".
    std::string bundleIdentifier() const;

    /// The path of a resource, or none. The type may be empty (the name is the
    /// whole file name) and may start with a dot. Without a localisation the
    /// non-localised resource is found first, then the localised ones in the
    /// order of `preferredLocalizations()`, then the development one; with a
    /// localisation only the non-localised resource and that localisation's.
    std::optional<std::string> pathForResource(std::string_view name, std::string_view type = {},
                                               std::string_view subdirectory = {},
                                               std::string_view localization = {}) const;

    /// Paths of every non-localised resource of a type ("png" or ".png") in
    /// the top folder or a sub-folder, sorted.
    std::vector<std::string> pathsForResourcesOfType(std::string_view type, std::string_view subdirectory = {}) const;

    /// The localisations the bundle has (its ".lproj" folders), sorted.
    std::vector<std::string> localizations() const;
    /// "CFBundleDevelopmentRegion" of the information dictionary, or "en".
    std::string developmentLocalization() const;
    /// The bundle's localisations in the order of the preferred languages;
    /// when none matches, the development localisation (if the bundle has it)
    /// or else its first one.
    std::vector<std::string> preferredLocalizations() const;

    /// The text of `key` in string table `table` ("Localizable" when empty).
    /// Looked up in the first preferred localisation, then the development
    /// localisation, then a non-localised table at the bundle's top level;
    /// when none has the key: `value`, or the key itself when `value` is empty.
    std::string localizedString(std::string_view key, std::string_view value = {}, std::string_view table = {}) const;
    /// The same with a chosen localisation in place of the preferred one.
    std::string localizedStringForLocalization(std::string_view key, std::string_view value, std::string_view table,
                                               std::string_view localization) const;

    std::string description() const override;

private:
    using TablePtr = std::shared_ptr<const StringsFile::Table>;

    const std::string* lookUp(std::string_view localization, std::string_view table, std::string_view key,
                              TablePtr& keepAlive) const;
    TablePtr stringTable(std::string_view localization, std::string_view table) const;
    std::optional<std::string> existingResource(std::string_view relative) const;
    void loadInfoLocked() const;

    std::string path_;
    mutable std::mutex mutex_;
    mutable bool infoLoaded_ = false;
    mutable Dictionary info_;
    mutable std::optional<std::vector<std::string>> localizations_;
    mutable std::map<std::string, TablePtr, std::less<>> tables_;
};

}  // namespace plat

#include "plat/Bundle.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "plat/FileManager.h"
#include "plat/PropertyList.h"
#include "plat/SafePath.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

constexpr std::string_view kLprojSuffix = ".lproj";
constexpr std::string_view kDefaultTable = "Localizable";

struct Registry {
    std::mutex mutex;
    std::string mainPath;  // empty: default
    std::shared_ptr<Bundle> main;
    std::map<std::string, std::weak_ptr<Bundle>> byPath;
    std::vector<std::string> preferredLanguages;  // empty: from the environment
};

Registry& registry() {
    static Registry r;
    return r;
}

std::string normalizedFolder(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    std::string s = (ec ? fs::path(path) : p).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec).string() : exe.parent_path().string();
}

std::string defaultMainBundlePath() {
    if (const char* env = std::getenv("APP_BUNDLE_PATH"); env && *env) return env;
    std::string exeDir = executableFolder();
    if (FileManager::isDirectory(exeDir + "/bundle")) return exeDir + "/bundle";
    return exeDir;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
}

std::vector<std::string> subtags(const std::string& tag) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= tag.size()) {
        size_t end = tag.find('-', start);
        if (end == std::string::npos) end = tag.size();
        if (end > start) parts.push_back(tag.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

/// The script of a Chinese tag (lower case): "hans", "hant", or "" when the
/// tag is not Chinese or does not tell.
std::string chineseScript(const std::vector<std::string>& parts) {
    if (parts.empty() || parts[0] != "zh") return {};
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "hans" || parts[i] == "hant") return parts[i];
        if (parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo") return "hant";
        if (parts[i] == "cn" || parts[i] == "sg") return "hans";
    }
    return {};
}

/// The forms of a preferred language to look for, most specific first (lower case).
std::vector<std::string> fallbackChain(std::string_view language) {
    std::string tag = lower(language);
    auto parts = subtags(tag);
    std::vector<std::string> chain;
    auto add = [&](std::string s) {
        if (!s.empty() && std::find(chain.begin(), chain.end(), s) == chain.end()) chain.push_back(std::move(s));
    };
    add(tag);
    if (!parts.empty() && parts[0] == "zh") {
        bool hasScript = parts.size() > 1 && parts[1].size() == 4;
        std::string region = hasScript ? (parts.size() > 2 ? parts[2] : "") : (parts.size() > 1 ? parts[1] : "");
        std::string script = hasScript ? parts[1] : "";
        if (script.empty()) script = (region == "tw" || region == "hk" || region == "mo") ? "hant" : "hans";
        add("zh-" + script);
        if (!region.empty())
            add("zh-" + region);
        else
            add(script == "hant" ? "zh-tw" : "zh-cn");
    }
    for (size_t n = parts.size(); n > 1; --n) {
        std::string shorter;
        for (size_t i = 0; i + 1 < n; ++i) shorter += (i ? "-" : "") + parts[i];
        add(shorter);
    }
    return chain;
}

/// "zh_CN.UTF-8" -> "zh-CN"; "C" and "POSIX" -> "".
std::string languageFromLocaleName(std::string_view name) {
    auto cut = name.find_first_of(".@");
    if (cut != std::string_view::npos) name = name.substr(0, cut);
    if (name.empty() || name == "C" || name == "POSIX") return {};
    std::string out(name);
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
}

std::vector<std::string> languagesFromEnvironment() {
    std::vector<std::string> out;
    auto add = [&](std::string_view v) {
        std::string lang = languageFromLocaleName(v);
        if (!lang.empty() && std::find(out.begin(), out.end(), lang) == out.end()) out.push_back(lang);
    };
    if (const char* v = std::getenv("LANGUAGE"); v && *v) {
        std::string_view list(v);
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string_view::npos) end = list.size();
            add(list.substr(start, end - start));
            start = end + 1;
        }
    }
    if (out.empty()) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (const char* v = std::getenv(name); v && *v) {
                add(v);
                break;
            }
        }
    }
    if (out.empty()) out.push_back("en");
    return out;
}

std::string withoutLeadingDot(std::string_view type) {
    if (!type.empty() && type.front() == '.') type.remove_prefix(1);
    return std::string(type);
}

std::string joinRelative(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    return std::string(a) + "/" + std::string(b);
}

}  // namespace

Bundle::Bundle(Private, std::string path) : path_(std::move(path)) {}

std::shared_ptr<Bundle> Bundle::mainBundle() {
    auto& r = registry();
    std::string path;
    {
        std::lock_guard lock(r.mutex);
        if (r.main) return r.main;
        path = r.mainPath.empty() ? defaultMainBundlePath() : r.mainPath;
    }
    // The main bundle exists even when its folder does not (yet): look-ups then find nothing.
    auto bundle = bundleWithPath(path);
    if (!bundle) bundle = std::make_shared<Bundle>(Private{}, normalizedFolder(path));
    std::lock_guard lock(r.mutex);
    if (!r.main) r.main = bundle;
    return r.main;
}

void Bundle::setMainBundlePath(const std::string& path) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.mainPath = path;
    r.main.reset();
}

std::shared_ptr<Bundle> Bundle::bundleWithPath(const std::string& path) {
    if (path.empty() || !FileManager::isDirectory(path)) return nullptr;
    std::string key = normalizedFolder(path);
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto& slot = r.byPath[key];
    if (auto existing = slot.lock()) return existing;
    auto bundle = std::make_shared<Bundle>(Private{}, key);
    slot = bundle;
    for (auto it = r.byPath.begin(); it != r.byPath.end();) {
        it = it->second.expired() ? r.byPath.erase(it) : std::next(it);
    }
    return bundle;
}

std::vector<std::string> Bundle::preferredLanguages() {
    auto& r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (!r.preferredLanguages.empty()) return r.preferredLanguages;
    }
    return languagesFromEnvironment();
}

void Bundle::setPreferredLanguages(std::vector<std::string> languages) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.preferredLanguages = std::move(languages);
}

std::vector<std::string> Bundle::preferredLocalizationsFromArray(const std::vector<std::string>& available,
                                                                 const std::vector<std::string>& preferred) {
    std::vector<std::string> candidates;
    for (const auto& a : available)
        if (lower(a) != "base") candidates.push_back(a);
    std::sort(candidates.begin(), candidates.end());

    std::vector<std::string> result;
    auto take = [&](const std::string& loc) {
        if (std::find(result.begin(), result.end(), loc) == result.end()) result.push_back(loc);
    };
    for (const auto& language : preferred) {
        bool found = false;
        for (const auto& form : fallbackChain(language)) {
            auto it = std::find_if(candidates.begin(), candidates.end(),
                                   [&](const std::string& c) { return lower(c) == form; });
            if (it != candidates.end()) {
                take(*it);
                found = true;
                break;
            }
        }
        if (found) continue;
        auto parts = subtags(lower(language));
        if (parts.empty()) continue;
        std::string script = chineseScript(parts);
        auto it = std::find_if(candidates.begin(), candidates.end(), [&](const std::string& c) {
            auto cp = subtags(lower(c));
            if (cp.empty() || cp[0] != parts[0]) return false;
            std::string candidateScript = chineseScript(cp);
            return script.empty() || candidateScript.empty() || script == candidateScript;
        });
        if (it != candidates.end()) take(*it);
    }
    return result;
}

void Bundle::loadInfoLocked() const {
    if (infoLoaded_) return;
    infoLoaded_ = true;
    auto text = FileManager::readFile(path_ + "/Info.plist");
    if (!text) return;
    auto value = PropertyList::read(*text);
    if (value && value->isDictionary()) info_ = value->asDictionary();
}

Dictionary Bundle::infoDictionary() const {
    std::lock_guard lock(mutex_);
    loadInfoLocked();
    return info_;
}

Value Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    loadInfoLocked();
    return info_.get(key);
}

std::string Bundle::bundleIdentifier() const { return objectForInfoDictionaryKey("CFBundleIdentifier").asString(); }

std::string Bundle::developmentLocalization() const {
    std::string region = objectForInfoDictionaryKey("CFBundleDevelopmentRegion").asString();
    return region.empty() ? "en" : region;
}

std::vector<std::string> Bundle::localizations() const {
    std::lock_guard lock(mutex_);
    if (!localizations_) {
        std::vector<std::string> found;
        if (auto names = FileManager::contentsOfDirectory(path_)) {
            for (const auto& name : *names) {
                if (name.size() > kLprojSuffix.size() && name.ends_with(kLprojSuffix) &&
                    FileManager::isDirectory(path_ + "/" + name))
                    found.push_back(name.substr(0, name.size() - kLprojSuffix.size()));
            }
        }
        localizations_ = std::move(found);
    }
    return *localizations_;
}

std::vector<std::string> Bundle::preferredLocalizations() const {
    auto available = localizations();
    auto result = preferredLocalizationsFromArray(available, preferredLanguages());
    if (result.empty() && !available.empty()) {
        std::string dev = developmentLocalization();
        bool hasDev = std::find(available.begin(), available.end(), dev) != available.end();
        result.push_back(hasDev ? dev : available.front());
    }
    return result;
}

std::optional<std::string> Bundle::existingResource(std::string_view relative) const {
    auto joined = SafePath::join(path_, relative);
    if (!joined || !FileManager::exists(*joined)) return std::nullopt;
    return *joined;
}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type,
                                                   std::string_view subdirectory, std::string_view localization) const {
    if (name.empty()) return std::nullopt;
    std::string fileName(name);
    if (std::string ext = withoutLeadingDot(type); !ext.empty()) fileName += "." + ext;
    std::string relative = joinRelative(subdirectory, fileName);

    if (auto found = existingResource(relative)) return found;
    std::vector<std::string> order;
    if (!localization.empty()) {
        order.emplace_back(localization);
    } else {
        order = preferredLocalizations();
        order.push_back(developmentLocalization());
    }
    for (const auto& loc : order) {
        if (auto found = existingResource(loc + std::string(kLprojSuffix) + "/" + relative)) return found;
    }
    return std::nullopt;
}

std::vector<std::string> Bundle::pathsForResourcesOfType(std::string_view type, std::string_view subdirectory) const {
    std::vector<std::string> out;
    auto folder = SafePath::join(path_, subdirectory);
    if (!folder) return out;
    std::string suffix = "." + withoutLeadingDot(type);
    auto names = FileManager::contentsOfDirectory(*folder);
    if (!names) return out;
    for (const auto& name : *names) {
        if (suffix.size() > 1 && !(name.size() > suffix.size() && name.ends_with(suffix))) continue;
        out.push_back(*folder + "/" + name);
    }
    return out;
}

Bundle::TablePtr Bundle::stringTable(std::string_view localization, std::string_view table) const {
    std::string relative = localization.empty() ? std::string(table) + ".strings"
                                                : std::string(localization) + std::string(kLprojSuffix) + "/" +
                                                      std::string(table) + ".strings";
    {
        std::lock_guard lock(mutex_);
        if (auto it = tables_.find(relative); it != tables_.end()) return it->second;
    }
    TablePtr loaded;
    if (auto path = existingResource(relative)) {
        if (auto parsed = StringsFile::load(*path))
            loaded = std::make_shared<const StringsFile::Table>(std::move(*parsed));
    }
    std::lock_guard lock(mutex_);
    return tables_.try_emplace(relative, loaded).first->second;
}

const std::string* Bundle::lookUp(std::string_view localization, std::string_view table, std::string_view key,
                                  TablePtr& keepAlive) const {
    keepAlive = stringTable(localization, table);
    if (!keepAlive) return nullptr;
    auto it = keepAlive->find(key);
    return it == keepAlive->end() ? nullptr : &it->second;
}

std::string Bundle::localizedStringForLocalization(std::string_view key, std::string_view value, std::string_view table,
                                                   std::string_view localization) const {
    std::string_view tableName = table.empty() ? kDefaultTable : table;
    std::vector<std::string> order;
    if (!localization.empty()) order.emplace_back(localization);
    std::string dev = developmentLocalization();
    if (dev != localization) order.push_back(dev);
    order.emplace_back();  // the non-localised table
    TablePtr keep;
    for (const auto& loc : order) {
        if (const std::string* text = lookUp(loc, tableName, key, keep)) return *text;
    }
    return std::string(value.empty() ? key : value);
}

std::string Bundle::localizedString(std::string_view key, std::string_view value, std::string_view table) const {
    auto preferred = preferredLocalizations();
    return localizedStringForLocalization(key, value, table, preferred.empty() ? std::string() : preferred.front());
}

std::string Bundle::description() const { return "NSBundle <" + path_ + ">"; }

}  // namespace plat

#include "LanguageResource/LRLanguageManager.h"

#include <mutex>
#include <set>

#include "MUPFoundation/MUPI18nManager.h"
#include "plat/Bundle.h"

namespace {

std::mutex gSharedMutex;
std::shared_ptr<LRLanguageManager> gShared;

}  // namespace

std::shared_ptr<LRLanguageManager> LRLanguageManager::sharedInstance() {
    std::lock_guard lock(gSharedMutex);
    if (!gShared) gShared = std::make_shared<LRLanguageManager>();
    return gShared;
}

void LRLanguageManager::resetForTesting() {
    std::lock_guard lock(gSharedMutex);
    gShared.reset();
}

LRLanguageManager::LRLanguageManager()
    : operateQueue_(plat::DispatchQueue::makeSerial("lr.operate.queue")),
      cacheDao_(std::make_shared<LRResourcesCacheDao>()),
      serviceDao_(std::make_shared<LRResourcesDao>()) {}

std::optional<std::string> LRLanguageManager::formatContent(const std::string& content,
                                                            const std::string& supportLanguages,
                                                            const LRResources& defaultResources,
                                                            FormatSuccess success) {
    return formatContent(content, supportLanguages, defaultResources, LRDefaultContentFormatter::shared(),
                         std::move(success));
}

std::optional<std::string> LRLanguageManager::formatContent(const std::string& content,
                                                            const std::string& supportLanguages,
                                                            const LRResources& defaultResources,
                                                            const LRFormatAlgorithm& formatter, FormatSuccess success) {
    auto result = formatter.formatContent(content, defaultResources);
    if (needFetchResourcesWithSupportLanguages(supportLanguages)) {
        const LRFormatAlgorithm* algorithm = &formatter;
        operateQueue_->async([weak = weak_from_this(), algorithm, content, success = std::move(success)] {
            auto self = weak.lock();
            if (!self) return;
            auto text = self->tryFormatContent(content, *algorithm);
            if (text && success) plat::DispatchQueue::main()->async([success, text = *text] { success(text); });
        });
    }
    return result;
}

std::optional<std::string> LRLanguageManager::tryFormatContent(const std::string& content,
                                                               const LRFormatAlgorithm& formatter) {
    const std::string language = mupLanguage();
    auto resources = resourcesForIDs(formatter.resourceIDsFromContent(content), language);
    if (!resources) return std::nullopt;
    return formatter.formatContent(content, resources);
}

std::optional<LRResources> LRLanguageManager::resourcesForIDs(const std::vector<std::string>& ids,
                                                              const std::string& language) {
    // Complete means one entry per distinct id: a placeholder used twice needs one text.
    const std::vector<std::string> distinct = [&ids] {
        std::vector<std::string> out;
        std::set<std::string> seen;
        for (const auto& id : ids) {
            if (seen.insert(id).second) out.push_back(id);
        }
        return out;
    }();
    auto complete = [&distinct](const LRResources& found) {
        for (const auto& id : distinct) {
            if (!found.contains(id)) return false;
        }
        return true;
    };
    LRResources found = cacheDao_->fetchResourcesWithLanguage(language, distinct);
    if (complete(found)) return found;
    auto fetched = requestAndSaveResourcesWithIDs(distinct);
    if (!fetched || !complete(*fetched)) return std::nullopt;
    return fetched;
}

std::optional<LRResources> LRLanguageManager::requestAndSaveResourcesWithIDs(const std::vector<std::string>& ids) {
    auto resources = serviceDao_->requestResourcesWithIDs(ids);
    if (resources && !resources->empty()) cacheDao_->updateResourcesWithLanguage(mupLanguage(), *resources);
    return resources;
}

bool LRLanguageManager::needFetchResourcesWithSupportLanguages(const std::string& supportLanguages) const {
    const std::string language = mupLanguage();
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = supportLanguages.find(',', start);
        entries.push_back(
            supportLanguages.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (entries.empty() || entries.front() == language) return false;
    for (const auto& entry : entries) {
        if (entry == language) return true;
    }
    return false;
}

std::string LRLanguageManager::appLanguage() {
    const auto localizations = plat::Bundle::mainBundle()->preferredLocalizations();
    const std::string first = localizations.empty() ? std::string() : localizations.front();
    if (first.starts_with("zh")) return "zh";
    if (first.starts_with("en")) return "en";
    if (first.starts_with("th")) return "th";
    if (first.starts_with("in") || first.starts_with("id")) return "in";
    return first;
}

std::string LRLanguageManager::mupLanguage() {
    const std::int64_t type = MUPI18nManager::sharedManager()->currentLanguageType();
    switch (type) {
        case 0: return appLanguage();
        case 1: return "zh";
        case 2: return "en";
        case 3: return "in";
        case 4: return "th";
        default: return MUPI18nManager::languageCodeWithType(type);
    }
}

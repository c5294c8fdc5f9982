#pragma once
// Formats server texts with numbered placeholders: at once with the default
// texts, and later, when the user's language is a supported one other than
// the first, with the texts of that language (from the device-wide cache,
// else from the agent service), handed to a completion on the main queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LanguageResource/LRDefaultContentFormatter.h"
#include "LanguageResource/LRResourcesDao.h"
#include "plat/DispatchQueue.h"

class LRLanguageManager : public std::enable_shared_from_this<LRLanguageManager> {
public:
    using FormatSuccess = std::function<void(const std::string& text)>;

    static std::shared_ptr<LRLanguageManager> sharedInstance();
    // Drops the shared manager (for tests): the next use opens the cache again.
    static void resetForTesting();
    LRLanguageManager();

    const std::shared_ptr<plat::DispatchQueue>& operateQueue() const { return operateQueue_; }
    const std::shared_ptr<LRResourcesCacheDao>& cacheDao() const { return cacheDao_; }
    const std::shared_ptr<LRResourcesDao>& serviceDao() const { return serviceDao_; }

    // The text formatted with the defaults; `success` runs at most once, later,
    // on the main queue, with the text in the user's language. The formatter
    // must outlive the work (the shared default formatter does).
    std::optional<std::string> formatContent(const std::string& content, const std::string& supportLanguages,
                                             const LRResources& defaultResources, FormatSuccess success);
    std::optional<std::string> formatContent(const std::string& content, const std::string& supportLanguages,
                                             const LRResources& defaultResources, const LRFormatAlgorithm& formatter,
                                             FormatSuccess success);

    std::optional<std::string> tryFormatContent(const std::string& content, const LRFormatAlgorithm& formatter);
    // Complete resources for the ids (each distinct id answered), or nothing.
    std::optional<LRResources> resourcesForIDs(const std::vector<std::string>& ids, const std::string& language);
    std::optional<LRResources> requestAndSaveResourcesWithIDs(const std::vector<std::string>& ids);
    bool needFetchResourcesWithSupportLanguages(const std::string& supportLanguages) const;
    static std::string appLanguage();
    static std::string mupLanguage();

private:
    std::shared_ptr<plat::DispatchQueue> operateQueue_;
    std::shared_ptr<LRResourcesCacheDao> cacheDao_;
    std::shared_ptr<LRResourcesDao> serviceDao_;
};

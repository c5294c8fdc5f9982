#include "app/AppConfigReport.h"

#include <optional>
#include <regex>

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/NSBundle+WFMKitHelper.h"
#include "WFMKit/WFMConfigAnnounceBeanManager.h"
#include "WFMKit/WFMConfigBean.h"
#include "WFMKit/WFMConfigManager.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Json.h"
#include "plat/SafePath.h"
#include "plat/Sandbox.h"
#include "plat/URL.h"

namespace {

void record(std::vector<std::string>& texts, std::string text) {
    MUPLogError("%@", text);
    texts.push_back(std::move(text));
}

// The key of the first "${key}" in `text`, when there is one.
std::optional<std::string> placeholderKey(const std::string& text) {
    static const std::regex placeholder(R"(\$\{([^}]*)\})");
    std::smatch match;
    if (!std::regex_search(text, match, placeholder)) {
        return std::nullopt;
    }
    return match[1].str();
}

// Hosts that name placeholders service.json leaves unset, and file hosts
// outside the bundle and Documents (refused).
void checkAnnouncedHosts(const std::string& announcePath, const std::string& bundlePath,
                         std::vector<std::string>& texts) {
    const auto text = plat::FileManager::readTextFile(announcePath);
    const auto json = text ? plat::Json::parse(text.value()) : plat::Result<plat::Value>(plat::Error());
    if (!json || !json->isDictionary()) {
        return;
    }
    const auto announces = WFMConfigManager::sharedManager()->announceConfigBean();
    const std::string documents = plat::Sandbox::documentsDirectory();
    for (const char* list : {"online-h5", "local-h5"}) {
        const plat::Array* entries = (*json)[list].getArray();
        if (!entries) {
            continue;
        }
        for (const auto& entry : *entries) {
            const std::string* host = entry["host"].getString();
            const auto componentId = WFMConfigBean::componentIdOfEntry(entry);
            if (!host || !componentId) {
                continue;
            }
            const auto bean =
                std::static_pointer_cast<WFMConfigAnnounceBean>(announces->getConfigBeanWithConfigId(*componentId));
            if (!bean) {
                continue;
            }
            if (const auto key = placeholderKey(*host); key && !bean->host()) {
                record(texts, "announce.json: the host of component " + *componentId + " names the placeholder ${" +
                                  *key + "}, which service.json does not set");
                continue;
            }
            if (!bean->host()) {
                continue;
            }
            const auto url = plat::URL::URLWithString(*bean->host());
            if (!url || !url->isFileURL()) {
                continue;
            }
            const std::string path = url->path();
            if (!plat::SafePath::isWithin(bundlePath, path) && !plat::SafePath::isWithin(documents, path)) {
                bean->setHost(std::nullopt);
                record(texts, "announce.json: the host of component " + *componentId + " is refused: " + path +
                                  " lies outside the bundle and Documents");
            }
        }
    }
}

}  // namespace

std::string AppConfigReport::problemOfFile(const std::string& path, const char* kind) {
    const auto text = plat::FileManager::readTextFile(path);
    if (!text) {
        return "cannot read " + path + ": " + text.error().localizedDescription();
    }
    const auto json = plat::Json::parse(text.value());
    if (!json) {
        return "cannot parse " + path + ": " + json.error().localizedDescription();
    }
    const bool wantsArray = std::string_view(kind) == "an array";
    if (wantsArray ? !json->isArray() : !json->isDictionary()) {
        return path + ": the top level is not " + kind;
    }
    return {};
}

std::vector<std::string> AppConfigReport::run() {
    std::vector<std::string> texts;
    const auto bundle = plat::Bundle::mainBundle();
    const auto weftMill = bundle ? wfm_weftMillDirectory(*bundle) : std::nullopt;
    if (!weftMill) {
        record(texts, "the bundle has no weft_mill folder");
        return texts;
    }
    const std::string app = *weftMill + "/app/";
    const auto main = wfm_mainDirectory(*bundle);
    const std::pair<std::string, const char*> files[] = {
        {app + "config.json", "an object"},
        {app + "service.json", "an array"},
        {app + "announce.json", "an object"},
        {(main ? *main : *weftMill + "/en") + "/pages/pages.json", "an object"},
    };
    for (const auto& [path, kind] : files) {
        if (auto problem = problemOfFile(path, kind); !problem.empty()) {
            record(texts, std::move(problem));
        }
    }
    // The readers are built here, in the order the framework builds them
    // (its first use finds them ready), so refused hosts are never used.
    checkAnnouncedHosts(app + "announce.json", bundle->bundlePath(), texts);
    return texts;
}

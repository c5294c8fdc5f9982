#include "WFMKit/WFMConfigPagesBeanManager.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "WFMKit/NSBundle+WFMKitHelper.h"
#include "WFMKit/WFMConfigSharedReaders.h"
#include "WFMKit/WFMPageUri.h"
#include "plat/Bundle.h"

std::shared_ptr<WFMConfigPagesBeanManager> WFMConfigPagesBeanManager::make() {
    return std::shared_ptr<WFMConfigPagesBeanManager>(new WFMConfigPagesBeanManager());
}

std::shared_ptr<WFMConfigPagesBeanManager> WFMConfigPagesBeanManager::sharedManager() {
    return WFMConfigSharedReaders::pages();
}

std::optional<std::string> WFMConfigPagesBeanManager::configDirectory() const {
    const auto bundle = wfm_bundle();
    return bundle ? wfm_mainDirectory(*bundle) : std::nullopt;
}

void WFMConfigPagesBeanManager::parse() {
    parseOnce([](const plat::Value& json, BeanMap& beans) {
        const plat::Dictionary* pages = json.getDictionary();
        if (!pages) {
            return;
        }
        for (const auto& [pageId, page] : *pages) {
            if (auto bean = WFMConfigBean::initWithConfigId(pageId, page)) {
                beans.insert_or_assign(pageId, std::move(bean));
            }
        }
    });
}

void WFMConfigPagesBeanManager::resetConfigBean() {
    clearParseFlag();
    parse();
}

std::optional<std::vector<std::string>> WFMConfigPagesBeanManager::getAllPageIds() const {
    if (!finishParse()) {
        MUPLogError("未进行初始化，请先进行初始化");
        return std::nullopt;
    }
    const auto all = getAllConfigBean();
    if (!all) {
        return std::nullopt;
    }
    std::vector<std::string> ids;
    ids.reserve(all->size());
    for (const auto& [pageId, bean] : *all) {
        ids.push_back(pageId);
    }
    return ids;
}

std::optional<std::vector<std::string>> WFMConfigPagesBeanManager::getPageIdsWithComponentId(
    std::string_view componentId, std::string_view pageName) const {
    if (!finishParse()) {
        MUPLogError("未进行初始化，请先进行初始化");
        return std::nullopt;
    }
    const auto all = getAllConfigBean();
    if (mup_stringIsEmpty(plat::Value(componentId)) || mup_stringIsEmpty(plat::Value(pageName)) || !all) {
        return std::nullopt;
    }
    std::vector<std::string> ids;
    for (const auto& [pageId, bean] : *all) {
        const std::string* text = bean->getTemplate().getString();
        const auto page = text ? WFMPageUri::pageURIWithURL(*text) : nullptr;
        if (page && page->getPlugin() == componentId && page->getPageName() == pageName) {
            ids.push_back(pageId);
        }
    }
    if (ids.empty()) {
        return std::nullopt;
    }
    return ids;
}

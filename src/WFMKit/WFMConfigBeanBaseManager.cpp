#include "WFMKit/WFMConfigBeanBaseManager.h"

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "MUPFoundationUtils/NSString+MUPJSONSerialization.h"
#include "plat/Exception.h"
#include "plat/FileManager.h"

namespace {

[[noreturn]] void mustOverride() {
    throw plat::Exception("WFMConfigBeanBaseManager parse error", "Subclass must over write this method.");
}

}  // namespace

std::string WFMConfigBeanBaseManager::configFileName() const { mustOverride(); }

void WFMConfigBeanBaseManager::parse() { mustOverride(); }

void WFMConfigBeanBaseManager::resetConfigBean() { mustOverride(); }

std::string WFMConfigBeanBaseManager::fileFullPath() const {
    const auto folder = configFilePath();
    return folder ? *folder + "/" + configFileName() : configFileName();
}

std::optional<WFMConfigBeanBaseManager::BeanMap> WFMConfigBeanBaseManager::getAllConfigBean() const {
    std::lock_guard lock(mutex_);
    return finishParse_ ? allConfig_ : std::nullopt;
}

std::shared_ptr<WFMConfigBean> WFMConfigBeanBaseManager::getConfigBeanWithConfigId(std::string_view configId) const {
    if (mup_stringIsEmpty(plat::Value(configId))) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    if (!finishParse_ || !allConfig_) {
        return nullptr;
    }
    const auto it = allConfig_->find(configId);
    return it == allConfig_->end() ? nullptr : it->second;
}

bool WFMConfigBeanBaseManager::finishParse() const {
    std::lock_guard lock(mutex_);
    return finishParse_;
}

plat::Value WFMConfigBeanBaseManager::readConfigFile() const {
    const auto folder = configDirectory();
    if (!folder) {
        return {};
    }
    const auto text = plat::FileManager::readTextFile(*folder + "/" + fileFullPath());
    if (!text.ok()) {
        return {};
    }
    return mup_jsonValue(text.value());
}

void WFMConfigBeanBaseManager::parseOnce(const std::function<void(const plat::Value& json, BeanMap& beans)>& fill) {
    if (finishParse()) {
        return;
    }
    BeanMap beans;
    fill(readConfigFile(), beans);
    std::lock_guard lock(mutex_);
    finishParse_ = true;
    allConfig_ = beans.empty() ? std::nullopt : std::optional<BeanMap>(std::move(beans));
}

void WFMConfigBeanBaseManager::clearParseFlag() {
    std::lock_guard lock(mutex_);
    finishParse_ = false;
}

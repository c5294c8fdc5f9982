#include "WFMKit/WFMConfigAnnounceBean.h"

#include "WFMKit/WFMConfigServiceBeanManager.h"
#include "plat/Regex.h"

std::shared_ptr<WFMConfigAnnounceBean> WFMConfigAnnounceBean::initWithConfigId(std::optional<std::string>,
                                                                               const plat::Value& datas) {
    auto bean = makeBean<WFMConfigAnnounceBean>(std::nullopt, datas);
    if (!bean) {
        return nullptr;
    }
    if (const std::string* entryClass = datas["ios"].getString()) {
        bean->componentEntryClass_ = *entryClass;
    }
    if (const std::string* host = datas["host"].getString()) {
        bean->resolveHost(*host);
    }
    return bean;
}

void WFMConfigAnnounceBean::resolveHost(const std::string& text) {
    static const auto placeholder = plat::Regex::make(R"(\$\{.*\})");
    static const auto marks = plat::Regex::make(R"(\$\{|\})");
    const auto match = placeholder.ok() ? placeholder.value().firstMatch(text) : std::nullopt;
    if (!match) {
        host_ = text;
        return;
    }
    const std::string key = marks.value().stringByReplacingMatches(match->text().value_or(""), "");
    const auto& configId = getConfigId();
    const auto service =
        configId ? WFMConfigServiceBeanManager::sharedManager()->getConfigBeanWithConfigId(*configId) : nullptr;
    host_ = service ? service->getPropertyWithKey(key)->toString() : std::nullopt;
}

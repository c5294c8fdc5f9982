#include "WFMKit/WFMConfigComponentBean.h"

std::shared_ptr<WFMConfigComponentBean> WFMConfigComponentBean::initWithConfigId(std::optional<std::string> configId,
                                                                                 const plat::Value& datas) {
    auto bean = makeBean<WFMConfigComponentBean>(std::move(configId), datas);
    if (bean) {
        bean->handlers_ = parseEventHandler(datas["event"]);
    }
    return bean;
}

WFMHandlerEventInfos WFMConfigComponentBean::parseEventHandler(const plat::Value& events) {
    WFMHandlerEventInfos infos;
    const plat::Dictionary* members = events.getDictionary();
    if (!members) {
        return infos;
    }
    for (const auto& [eventName, handlers] : *members) {
        const plat::Array* list = handlers.getArray();
        if (!list) {
            continue;
        }
        for (const auto& handler : *list) {
            if (!handler.isDictionary()) {
                continue;
            }
            auto info = WFMHandlerEventInfo::make();
            info->setWantReristerEventName(eventName);
            info->setWantReristerId(componentIdOfEntry(handler));
            if (const std::string* method = handler["handler"].getString()) {
                info->setHandlerEventDealWithMethod(*method);
            }
            const plat::Value& sync = handler["sync"];
            info->setIsSyncRegister(sync.isNil() || sync.asInt() == 1);
            infos.push_back(std::move(info));
        }
    }
    return infos;
}

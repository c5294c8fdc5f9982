#include "MUPFoundation/MUPNotificationInfo.h"

#include <functional>

std::shared_ptr<MUPNotificationInfo> MUPNotificationInfo::infoWithObserver(const std::weak_ptr<plat::Object>& observer,
                                                                           std::string name,
                                                                           std::optional<std::string> selector) {
    std::shared_ptr<MUPNotificationInfo> info(new MUPNotificationInfo());
    info->observer_ = observer;
    info->name_ = std::move(name);
    info->selector_ = std::move(selector);
    return info;
}

std::shared_ptr<MUPNotificationInfo> MUPNotificationInfo::infoWithToken(plat::NotificationCenter::Token token,
                                                                        std::string name,
                                                                        std::shared_ptr<plat::Object> object) {
    std::shared_ptr<MUPNotificationInfo> info(new MUPNotificationInfo());
    info->token_ = token;
    info->name_ = std::move(name);
    info->object_ = std::move(object);
    return info;
}

bool MUPNotificationInfo::isEqual(const plat::Object& other) const {
    if (this == &other) return true;
    const auto* info = dynamic_cast<const MUPNotificationInfo*>(&other);
    return info && info->name_ == name_;
}

std::size_t MUPNotificationInfo::hash() const { return std::hash<std::string>()(name_); }

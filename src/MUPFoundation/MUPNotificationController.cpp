#include "MUPFoundation/MUPNotificationController.h"

#include <algorithm>

#include "plat/ClassRegistry.h"

namespace {

plat::NotificationCenter& center() { return plat::NotificationCenter::defaultCenter(); }

}  // namespace

plat::Value MUPNotificationValue(const plat::Notification& notification) {
    plat::Dictionary dictionary;
    dictionary.set("name", notification.name);
    if (notification.object) dictionary.set("object", plat::Value(notification.object));
    dictionary.set("userInfo", notification.userInfo);
    return plat::Value(std::move(dictionary));
}

MUPNotificationController::MUPNotificationController(const std::shared_ptr<plat::Object>& observer)
    : observer_(observer) {}

std::shared_ptr<MUPNotificationController> MUPNotificationController::controllerWithObserver(
    const std::shared_ptr<plat::Object>& observer) {
    return initWithObserver(observer);
}

std::shared_ptr<MUPNotificationController> MUPNotificationController::initWithObserver(
    const std::shared_ptr<plat::Object>& observer) {
    return std::shared_ptr<MUPNotificationController>(new MUPNotificationController(observer));
}

MUPNotificationController::~MUPNotificationController() { unobserveAll(); }

void MUPNotificationController::observeNotification(const std::string& name,
                                                    const std::shared_ptr<plat::Object>& object,
                                                    const std::string& selector) {
    auto weak = weakSelf<MUPNotificationController>();
    center().addObserverFor(this, name, object, [weak](const plat::Notification& notification) {
        if (auto self = weak.lock()) self->receivedNotification(notification);
    });
    std::lock_guard lock(mutex_);
    const bool recorded = std::any_of(selectorInfos_.begin(), selectorInfos_.end(),
                                      [&](const auto& info) { return info->name() == name; });
    if (!recorded) selectorInfos_.push_back(MUPNotificationInfo::infoWithObserver(observer_, name, selector));
}

void MUPNotificationController::receivedNotification(const plat::Notification& notification) {
    std::vector<std::shared_ptr<MUPNotificationInfo>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& info : selectorInfos_) {
            if (info->name() == notification.name && info->selector()) matching.push_back(info);
        }
    }
    auto& registry = plat::ClassRegistry::shared();
    for (const auto& info : matching) {
        auto owner = info->observer().lock();
        if (!owner || !registry.respondsToSelector(*owner, *info->selector())) continue;
        registry.invoke(*owner, *info->selector(), plat::Array{MUPNotificationValue(notification)});
    }
}

void MUPNotificationController::observeNotification(const std::string& name,
                                                    const std::shared_ptr<plat::Object>& object, Block block) {
    observeNotification(name, object, std::move(block), plat::OperationQueue::main());
}

void MUPNotificationController::observeNotification(const std::string& name,
                                                    const std::shared_ptr<plat::Object>& object, Block block,
                                                    std::shared_ptr<plat::OperationQueue> queue) {
    const auto token = center().addObserver(name, object, std::move(queue), std::move(block));
    std::lock_guard lock(mutex_);
    blockInfos_.push_back(MUPNotificationInfo::infoWithToken(token, name, object));
}

void MUPNotificationController::unobserveNotification(const std::string& name) { unobserveNotification(name, nullptr); }

void MUPNotificationController::unobserveNotification(const std::string& name,
                                                      const std::shared_ptr<plat::Object>& object) {
    center().removeObserver(this, name, object);
    std::vector<plat::NotificationCenter::Token> tokens;
    {
        std::lock_guard lock(mutex_);
        for (const auto& info : blockInfos_) {
            if (info->name() == name && info->object() == object) tokens.push_back(info->token());
        }
    }
    for (const auto& token : tokens) center().removeObserver(token);
}

void MUPNotificationController::unobserveAll() {
    center().removeObserver(this);
    std::vector<plat::NotificationCenter::Token> tokens;
    {
        std::lock_guard lock(mutex_);
        for (const auto& info : blockInfos_) tokens.push_back(info->token());
    }
    for (const auto& token : tokens) center().removeObserver(token);
}

std::vector<std::shared_ptr<MUPNotificationInfo>> MUPNotificationController::blockInfos() const {
    std::lock_guard lock(mutex_);
    return blockInfos_;
}

std::vector<std::shared_ptr<MUPNotificationInfo>> MUPNotificationController::selectorInfos() const {
    std::lock_guard lock(mutex_);
    return selectorInfos_;
}

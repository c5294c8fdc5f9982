#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MUPFoundation/MUPNotificationInfo.h"
#include "plat/Notification.h"
#include "plat/NotificationCenter.h"
#include "plat/OperationQueue.h"

// Notification registrations made on behalf of an owner object with the
// default notification centre, all ended when the controller goes away (the
// owner keeps its controller, see notificationController()).
//
// Operation registrations call an operation of the owner by name through the
// class registry, with the notification as its one argument (see
// MUPNotificationValue), on the posting thread. Only the first operation
// registered for a name is recorded and called. Callback registrations run
// their callback on the given operation queue (the main queue by default);
// every one of them is recorded, so unobserving ends them all.
//
// Thread safety: meant for one thread (normally the main thread); the record
// lists are guarded so a post on another thread may read them.
class MUPNotificationController : public plat::Object {
public:
    using Block = std::function<void(const plat::Notification&)>;

    static std::shared_ptr<MUPNotificationController> controllerWithObserver(
        const std::shared_ptr<plat::Object>& observer);
    static std::shared_ptr<MUPNotificationController> initWithObserver(const std::shared_ptr<plat::Object>& observer);
    ~MUPNotificationController() override;

    // Operation registration for `name` and `object` (null: any sender).
    void observeNotification(const std::string& name, const std::shared_ptr<plat::Object>& object,
                             const std::string& selector);
    void receivedNotification(const plat::Notification& notification);

    // Callback registration on the main operation queue, or on `queue`.
    void observeNotification(const std::string& name, const std::shared_ptr<plat::Object>& object, Block block);
    void observeNotification(const std::string& name, const std::shared_ptr<plat::Object>& object, Block block,
                             std::shared_ptr<plat::OperationQueue> queue);

    // Ends the registrations for `name`: the operation registrations for any
    // sender (or `object`), and the callback registrations made with exactly
    // that sender (none counts as the same as none).
    void unobserveNotification(const std::string& name);
    void unobserveNotification(const std::string& name, const std::shared_ptr<plat::Object>& object);
    void unobserveAll();

    std::shared_ptr<plat::Object> observer() const { return observer_.lock(); }
    std::vector<std::shared_ptr<MUPNotificationInfo>> blockInfos() const;
    std::vector<std::shared_ptr<MUPNotificationInfo>> selectorInfos() const;

    std::string className() const override { return "MUPNotificationController"; }

private:
    explicit MUPNotificationController(const std::shared_ptr<plat::Object>& observer);

    std::weak_ptr<plat::Object> observer_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<MUPNotificationInfo>> blockInfos_;
    std::vector<std::shared_ptr<MUPNotificationInfo>> selectorInfos_;
};

// A notification as the argument of an operation called by name: a
// dictionary with "name", "object" (when there is a sender) and "userInfo".
plat::Value MUPNotificationValue(const plat::Notification& notification);

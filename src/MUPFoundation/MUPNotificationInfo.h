#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/NotificationCenter.h"
#include "plat/Object.h"

// One registration recorded by a MUPNotificationController: for an operation
// registration the owner and the operation's name; for a callback
// registration the centre's token and the sender filter.
//
// Two records are equal when their notification names are equal; the hash is
// the name's hash (so a set of records holds one record per name).
class MUPNotificationInfo : public plat::Object {
public:
    static std::shared_ptr<MUPNotificationInfo> infoWithObserver(const std::weak_ptr<plat::Object>& observer,
                                                                 std::string name, std::optional<std::string> selector);
    static std::shared_ptr<MUPNotificationInfo> infoWithToken(plat::NotificationCenter::Token token, std::string name,
                                                              std::shared_ptr<plat::Object> object);

    const std::weak_ptr<plat::Object>& observer() const { return observer_; }
    plat::NotificationCenter::Token token() const { return token_; }
    const std::optional<std::string>& selector() const { return selector_; }
    const std::string& name() const { return name_; }
    const std::shared_ptr<plat::Object>& object() const { return object_; }

    bool isEqual(const plat::Object& other) const override;
    std::size_t hash() const override;
    std::string className() const override { return "MUPNotificationInfo"; }

private:
    MUPNotificationInfo() = default;

    std::weak_ptr<plat::Object> observer_;
    plat::NotificationCenter::Token token_;
    std::optional<std::string> selector_;
    std::string name_;
    std::shared_ptr<plat::Object> object_;
};

#include "WFMKit/WFMBadgeStatus.h"

#include <functional>

bool WFMBadgeStatus::isEqual(const plat::Object& other) const {
    auto* status = dynamic_cast<const WFMBadgeStatus*>(&other);
    return status != nullptr && status->type_ == type_ && status->message_ == message_ && status->visible_ == visible_;
}

std::size_t WFMBadgeStatus::hash() const {
    return std::hash<std::string>()(message_) ^ (std::hash<std::uint64_t>()(type_) << 1) ^ (visible_ ? 1u : 0u);
}

std::string WFMBadgeStatus::description() const {
    return "<WFMBadgeStatus: type " + std::to_string(type_) + ", message \"" + message_ + "\", " +
           (visible_ ? "visible" : "hidden") + ">";
}

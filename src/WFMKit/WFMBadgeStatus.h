#pragma once

#include <cstdint>
#include <string>

#include "plat/Object.h"

// The badge state a component sends to the main container for one tab
// (under "key_handler_badget_change_event_param", with the page name under
// "key_handler_badget_change_event_param_page_name"). A plain value.
class WFMBadgeStatus : public plat::Object {
public:
    static constexpr const char* kBadgeChangeParamKey = "key_handler_badget_change_event_param";
    static constexpr const char* kBadgeChangePageNameKey = "key_handler_badget_change_event_param_page_name";
    // A dot without text; any other type shows the message as a number.
    static constexpr std::uint64_t kTypeDot = 1;

    WFMBadgeStatus() = default;
    WFMBadgeStatus(std::uint64_t type, std::string message, bool visible)
        : type_(type), message_(std::move(message)), visible_(visible) {}

    std::uint64_t type() const { return type_; }
    void setType(std::uint64_t type) { type_ = type; }
    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    // NO clears the badge.
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    bool isEqual(const plat::Object& other) const override;
    std::size_t hash() const override;
    std::string className() const override { return "WFMBadgeStatus"; }
    std::string description() const override;

private:
    std::uint64_t type_ = 0;
    std::string message_;
    bool visible_ = false;
};

#pragma once
// An exception of the messaging engine as an object that travels in an event's
// parameters: a name, a reason and its user information, whose entries keep
// the order in which they were first set (a later value for a key replaces the
// earlier one in its place).
//
// Thread safety: immutable once made.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plat/Object.h"
#include "plat/Value.h"

class IMSException : public plat::Object {
public:
    using Entries = std::vector<std::pair<std::string, plat::Value>>;

    IMSException(std::string name, std::optional<std::string> reason, Entries userInfo)
        : name_(std::move(name)), reason_(std::move(reason)), entries_(std::move(userInfo)) {}

    std::string className() const override { return "IMSException"; }
    std::string description() const override;

    const std::string& name() const { return name_; }
    const std::optional<std::string>& reason() const { return reason_; }
    /// The user information in the order its keys were first set.
    const Entries& userInfoEntries() const { return entries_; }
    /// The same as a dictionary.
    plat::Dictionary userInfo() const;

private:
    const std::string name_;
    const std::optional<std::string> reason_;
    const Entries entries_;
};

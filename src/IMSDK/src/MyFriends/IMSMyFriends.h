#pragma once
// What the engine needs of the friends manager.

#include <optional>
#include <string>

#include "plat/Object.h"

class IMSMyFriends : public plat::Object {
public:
    /// The conversation id of the friend with this user URI, if any.
    virtual std::optional<std::string> getConvidFromUri(const std::string& uri) = 0;
};

#pragma once

#include <memory>
#include <string>

#include "plat/Object.h"
#include "plat/Value.h"

namespace plat {

// A broadcast through a NotificationCenter: a name, the object that sent it
// (may be null) and a user-info value (usually a dictionary, Nil when none).
struct Notification {
    std::string name;
    std::shared_ptr<Object> object;
    Value userInfo;
};

}  // namespace plat

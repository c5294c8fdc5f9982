#pragma once

#include <memory>

#include "MUPFoundation/MUPNotificationController.h"
#include "plat/Object.h"

// The owner's notification controller, made on first use and kept by the
// owner (as an attachment) for as long as the owner lives.
std::shared_ptr<MUPNotificationController> notificationController(plat::Object& owner);
void setNotificationController(plat::Object& owner, std::shared_ptr<MUPNotificationController> controller);

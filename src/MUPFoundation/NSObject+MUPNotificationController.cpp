#include "MUPFoundation/NSObject+MUPNotificationController.h"

namespace {

constexpr const char* kAttachmentKey = "MUPNotificationController";

}  // namespace

std::shared_ptr<MUPNotificationController> notificationController(plat::Object& owner) {
    if (auto controller = owner.attachment<MUPNotificationController>(kAttachmentKey)) return controller;
    auto controller = MUPNotificationController::controllerWithObserver(owner.shared_from_this());
    owner.setAttachment(kAttachmentKey, controller);
    return controller;
}

void setNotificationController(plat::Object& owner, std::shared_ptr<MUPNotificationController> controller) {
    if (controller) {
        owner.setAttachment(kAttachmentKey, std::move(controller));
    } else {
        owner.removeAttachment(kAttachmentKey);
    }
}

#include "CommonFileTransmission/CommonFileTransmissionComponent.h"

#include "CommonFileTransmission/CommonFileTransmissionManager.h"
#include "plat/ClassRegistry.h"

void CommonFileTransmissionComponent::logInEvent(const plat::Dictionary& param) {
    CommonFileTransmissionManager::sharedInstance()->logInEvent(plat::Value(param));
}

void CommonFileTransmissionComponent::logOutEvent(const plat::Dictionary& /*param*/) {
    CommonFileTransmissionManager::sharedInstance()->logOutEvent();
}

void CommonFileTransmissionRegisterClasses() {
    plat::ClassRegistry::shared().define<CommonFileTransmissionComponent>(CommonFileTransmissionComponent::kClassName,
                                                                          "WFMComponentBase");
}

#include "IMSDK/src/IMCore/SystemCoreMessageHandle.h"

#include "IMSDK/src/Manager/IMMessageDispatcher.h"

void SystemCoreMessageHandle::onCoreMessageArrived(const IMCoreMessagePtr& message) {
    if (!message) return;
    switch (message->notifyType()) {
        case IMCoreNotifyKickedOffline: onForceOffLine(); break;
        case IMCoreNotifyConnectionStatus: onConnectionStatusChange(message); break;
        default: break;
    }
}

void SystemCoreMessageHandle::onForceOffLine() {
    if (auto target = dispatcher()) target->postForceOffLine();
}

void SystemCoreMessageHandle::onConnectionStatusChange(const IMCoreMessagePtr& message) {
    std::int64_t status = message->i64(kCN_CSC_STATUS);
    if (status == IMCoreStatusConnected) status = 4;
    if (auto target = dispatcher()) target->postConnectionStatusChange(status);
}

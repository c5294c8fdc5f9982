#include "IMSDK/src/IMCore/Chain+Base/IMSocketClient.h"

std::shared_ptr<IMSocketClient> IMSocketClient::initWithContext(const std::shared_ptr<IMCoreContext>& context) {
    auto client = std::make_shared<IMSocketClient>();
    client->linkOver(nullptr, context);
    return client;
}

void IMSocketClient::processSendCoreMessage(const IMCoreMessagePtr& message) {
    handleSendCoreMessage(message);
    if (getStatus() != IMCoreStatusConnected) {
        processReceivedCoreMessage(message, plat::Error(kTimeOutErrorDomain, kTimeOutErrorCode));
    }
}

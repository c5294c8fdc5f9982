#pragma once
// Turns the connection-status (type 0) and kicked-offline (type 5) core
// messages into engine events: the socket status 1 (connected) becomes the
// observer status 4 (connected, offline messages still arriving), 2 and 3
// pass unchanged; kicked offline posts the forced-offline event.

#include "IMSDK/src/IMCore/IMCoreMessageHandle.h"

class SystemCoreMessageHandle : public IMCoreMessageHandle {
public:
    std::string className() const override { return "SystemCoreMessageHandle"; }

    void onCoreMessageArrived(const IMCoreMessagePtr& message) override;
    void onForceOffLine();
    void onConnectionStatusChange(const IMCoreMessagePtr& message);
};

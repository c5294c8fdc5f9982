#pragma once
// The completion blocks of one sent core message; either may be absent.

#include "IMSDK/src/IMCore/IMCoreProtocols.h"

struct CallBackBlock {
    IMCoreSuccessBlock successBlock;
    IMCoreFailureBlock failureBlock;

    void executeSuccessBlock(const IMCoreMessagePtr& message) const {
        if (successBlock) successBlock(message);
    }
    void executeFailureBlock(const plat::Error& error) const {
        if (failureBlock) failureBlock(error);
    }
};

#include "WFMKit/WFMEnvironment.h"

#include "MUPFoundationNetworking/MUPDNSRequestSerializer.h"

bool WFMEnvironment::hostAddressRewritingEnabled(std::int64_t stageType, std::int64_t environment) {
    constexpr std::int64_t kRelease = 3;
    if (stageType != kRelease) {
        return false;
    }
    return environment == 5 || environment == 8 || environment == 9 || environment == 10 || environment == 16;
}

void WFMEnvironment::applyHostAddressRewriting(std::int64_t stageType, std::int64_t environment) {
    MUPDNSRequestSerializer::setGlobalDisableDNSOptimize(!hostAddressRewritingEnabled(stageType, environment));
}

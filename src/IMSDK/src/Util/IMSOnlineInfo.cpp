#include "IMSDK/src/Util/IMSOnlineInfo.h"

std::int32_t IMSOnlineInfo::mutlPointPlatformType() {
    for (const auto& type : platFormTypeArray_) {
        switch (type.asInt()) {
            case 1: platformType_ |= 1; break;
            case 2:
                if (!isIOSPushing_) platformType_ |= 2;
                break;
            case 3: platformType_ |= 4; break;
            case 4: platformType_ |= 8; break;
            default: break;
        }
    }
    return platformType_;
}

#include "CSObjectSDK/CSObjectSDKHelper.h"

#include <mutex>

std::shared_ptr<plat::Bundle> CSObjectSDKHelper::resourceBundle(const std::shared_ptr<plat::Bundle>& bundle) {
    static std::once_flag once;
    static std::shared_ptr<plat::Bundle> answer;
    std::call_once(once, [&] {
        answer = bundle ? bundle : plat::Bundle::mainBundle();
        if (!answer) return;
        if (auto path = answer->pathForResource("CSObjectSDKBundle", "bundle")) {
            if (auto inner = plat::Bundle::bundleWithPath(*path)) answer = inner;
        }
    });
    return answer;
}

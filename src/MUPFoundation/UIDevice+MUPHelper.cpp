#include "MUPFoundation/UIDevice+MUPHelper.h"

#include <atomic>
#include <memory>

#include "plat/AudioSession.h"
#include "plat/CaptureDevice.h"

bool mup_canRecord() {
    // The answer of a prompt that is still open arrives later; by then this
    // call has answered true.
    auto answer = std::make_shared<std::atomic<int>>(-1);
    plat::AudioSession::sharedInstance()->requestRecordPermission(
        [answer](bool granted) { answer->store(granted ? 1 : 0); });
    return answer->load() != 0;
}

bool mup_isHeadsetPluggedIn() {
    for (const auto& output : plat::AudioSession::sharedInstance()->currentRoute().outputs) {
        if (output.portType == plat::kAudioSessionPortHeadphones) return true;
    }
    return false;
}

bool mup_canAccessCamera() {
    return plat::CaptureDevice::authorizationStatus(plat::MediaType::Video) != plat::AuthorizationStatus::Denied;
}

#include "MUPFoundation/UIDevice+MUPHelper.h"

#include <atomic>
#include <memory>

#include "plat/AudioSession.h"
#include "plat/CaptureDevice.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/Application.h"
#include "plat/Device.h"
#include "plat/StringUtils.h"
#include "plat/URLCharacterSet.h"

namespace {

// Opens `text` as a link of the kind the prefix names (see the header).
bool openLink(const plat::Value& text, std::string_view prefix, const char* failureMessage) {
    const std::string* value = text.getString();
    if (!value) return false;
    std::string link;
    if (plat::hasPrefix(*value, prefix)) {
        link = *value;
    } else {
        static const plat::URLCharacterSet allowed = plat::URLCharacterSet::queryAllowed().adding("#");
        link = std::string(prefix) + plat::stringByAddingPercentEncoding(*value, allowed);
    }
    if (plat::utf16Length(link) < 7) return false;
    if (plat::Application::shared().openURL(link)) return true;
    MUPLogDebug(failureMessage, plat::Device::model(), link);
    return false;
}

}  // namespace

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

bool mup_dialPhone(const plat::Value& number) { return openLink(number, "tel://", "dial phone number failed, %@, %@"); }

bool mup_sendSMS(const plat::Value& number) { return openLink(number, "sms://", "send sms failed, %@, %@"); }

bool mup_sendEMail(const plat::Value& address) { return openLink(address, "mailto://", "send email failed, %@, %@"); }

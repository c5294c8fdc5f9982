#include "WFMKit/WFMComponentDispatcher.h"

#include <array>

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/WFMWeftmill.h"

namespace {

// Events a page never raises: sign-in state, login-page choice, bridge and
// menu registration, messages and posts in the user's name.
constexpr std::array<std::string_view, 19> kRefusedEvents = {
    "set_login_page",
    "KEY_NETWORK_CHANGE_EVENT",
    "thirdparty_login_finish",
    "KEY_ADAPTER_LONIN_EVENT",
    "KEY_ADAPTER_LONIN_OUT_EVENT",
    "event_register_weftmill_jsbridge",
    "event_register_weftmill_menu",
    "app_register_remote_notification",
    "send_customIMMessage",
    "send_customTelIMMessage",
    "send_customBoxIMMessage",
    "event_ims_message_post",
    "im_event_add_chat_input_menu",
    "im_event_add_recentcontact_title_menu",
    "im_event_operate_friend_request",
    "social_share_weibo_event",
    "event_forum_special_sectionhome",
    "microblog_praise_microblog",
    "event_socialshare_present_menu",
};

}  // namespace

bool WFMComponentDispatcher::isRefusedEvent(std::string_view eventName) {
    if (eventName.starts_with("application")) {
        return true;
    }
    for (const auto refused : kRefusedEvents) {
        if (eventName == refused) {
            return true;
        }
    }
    return false;
}

bool WFMComponentDispatcher::triggerEvent(const plat::Value& caller, const std::string& eventName,
                                          const plat::Dictionary& param) const {
    if (isRefusedEvent(eventName)) {
        MUPLogError("page event refused: %@", eventName);
        return false;
    }
    WFMWeftmill::instance()->triggerEvent(caller, eventName, param);
    return true;
}

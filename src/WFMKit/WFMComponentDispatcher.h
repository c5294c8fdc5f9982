#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "plat/Object.h"
#include "plat/Value.h"

// The event door a web container hands its pages: a page's event goes to
// the factory's triggerEvent, never one of the events that change sign-in
// state, choose the login page, register bridges or act in the user's name,
// nor an application-delegate event. Which pages reach the door is the web
// container's decision: only pages the web view trusted get it at all.
//
// Thread safety: stateless; callable from any thread.
class WFMComponentDispatcher : public plat::Object {
public:
    static std::shared_ptr<WFMComponentDispatcher> init() {
        return std::shared_ptr<WFMComponentDispatcher>(new WFMComponentDispatcher());
    }

    // Forwards the event and answers YES (also when nothing handles it); NO,
    // forwarding nothing, for a refused event.
    bool triggerEvent(const plat::Value& caller, const std::string& eventName, const plat::Dictionary& param) const;
    bool triggerEvent(const std::string& eventName, const plat::Dictionary& param) const {
        return triggerEvent(plat::Value(), eventName, param);
    }

    // True for the names a page may never raise.
    static bool isRefusedEvent(std::string_view eventName);

private:
    WFMComponentDispatcher() = default;
};

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "plat/Object.h"
#include "plat/Value.h"

// The event door a web container hands its pages: a page's event goes to
// the factory's triggerEvent. Only a trusted page (a file of the application
// or of its web-application folder, or an announced host: the web container
// decides and says so at creation) may raise events, and never one of the
// events that change sign-in state, choose the login page, register
// bridges or act in the user's name, nor an application-delegate event.
//
// Thread safety: immutable; callable from any thread.
class WFMComponentDispatcher : public plat::Object {
public:
    // A dispatcher for a page of the given trust.
    static std::shared_ptr<WFMComponentDispatcher> initWithTrustedPage(bool trusted) {
        return std::shared_ptr<WFMComponentDispatcher>(new WFMComponentDispatcher(trusted));
    }

    // Forwards the event and answers YES (also when nothing handles it); NO,
    // forwarding nothing, for an untrusted page or a refused event.
    bool triggerEvent(const plat::Value& caller, const std::string& eventName, const plat::Dictionary& param) const;
    bool triggerEvent(const std::string& eventName, const plat::Dictionary& param) const {
        return triggerEvent(plat::Value(), eventName, param);
    }

    // True for the names a page may never raise.
    static bool isRefusedEvent(std::string_view eventName);

    bool isTrusted() const { return trusted_; }

private:
    explicit WFMComponentDispatcher(bool trusted) : trusted_(trusted) {}

    const bool trusted_;
};

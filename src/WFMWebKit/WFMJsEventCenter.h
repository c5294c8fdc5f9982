#pragma once

#include <memory>
#include <string>

#include "plat/Object.h"
#include "plat/Value.h"

class WFMWebViewProtocol;

// The JavaScript event centre of one web container: hands framework events
// to the page its web view shows, where listeners registered with
// window.addEventListener(<event name>, ...) receive the parameter as
// event.detail.
//
// Only a page the web view trusted receives events; object references in the
// parameter (screens, controllers) are left out, never turned into text for
// the page. The source of an event stays on the native side.
//
// Thread safety: triggerEvent may be called from any thread; the page is
// reached on the main thread (at once when called there, else through the
// main queue).
class WFMJsEventCenter : public plat::Object {
public:
    explicit WFMJsEventCenter(std::weak_ptr<WFMWebViewProtocol> webView);

    std::string className() const override { return "WFMJsEventCenter"; }

    void triggerEvent(const plat::Value& source, const std::string& eventName, const plat::Value& param);

    // The parameter as a page may see it: object references removed, at any depth.
    static plat::Value pageSafeValue(const plat::Value& value);

private:
    void deliver(const std::string& eventName, const plat::Value& detail);

    std::weak_ptr<WFMWebViewProtocol> webView_;  // only read on the main thread
};

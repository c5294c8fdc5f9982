#pragma once
// The context of one call a web page makes on a bridge object: values the
// framework put into the call (among them "component_id", the component whose
// page calls, and "data_path", the page's data folder relative to the
// documents directory), the ways of answering the page, and the page's trust
// decision. The web kit implements it (WFMNativeContext) and hands it to the
// invoke dispatcher and then to the bridge operation.
//
// Answers: handleSuccessResult/handleFailWithMessage build the answer value
// and, for an asynchronous call, also call the page's success or failure
// callback with it; success/fail call those callbacks with a value as it is;
// notify calls the page's listening callback without ending the call.
//
// Trust: the web kit decides once per page load whether the page is trusted
// (an announced web application or a file of the application's web-
// application folders); privileged bridges refuse calls of untrusted pages.
//
// Thread safety: a context belongs to one call; it is used on the thread of
// that call (an asynchronous call's bridge task queue) and by the callbacks
// that answer it.

#include <memory>
#include <optional>
#include <string>

#include "plat/Object.h"
#include "plat/Value.h"

class TDWNativeContextProtocol {
public:
    virtual ~TDWNativeContextProtocol() = default;

    /// A value of the call's context, Nil when absent.
    virtual plat::Value getContextObjectWithKey(const std::string& key) const = 0;
    /// Stores a value for the bridge operation; a Nil value or empty key is ignored.
    virtual void setContextObject(const plat::Value& object, const std::string& key) = 0;
    /// Stores every entry.
    virtual void setContextObjects(const plat::Dictionary& objects) = 0;

    /// Calls the page's success callback with the value.
    virtual void success(const plat::Value& result) = 0;
    /// Calls the page's failure callback with the value.
    virtual void fail(const plat::Value& result) = 0;
    /// Calls the page's listening callback without ending the call.
    virtual void notify(const plat::Dictionary& info) = 0;

    /// {"message", "recoverySuggestion", "result": false} (Nil when either text
    /// is missing); an asynchronous call's failure callback also gets it.
    virtual plat::Value handleFailWithMessage(const std::optional<std::string>& message,
                                              const std::optional<std::string>& recoverySuggestion) = 0;
    /// The value as a dictionary with "result" true unless present; an
    /// asynchronous call's success callback also gets it.
    virtual plat::Value handleSuccessResult(const plat::Value& result) = 0;
    /// {"message", "recoverySuggestion", "result": false} without answering.
    virtual plat::Value errorDictionaryWithMessage(const std::optional<std::string>& message,
                                                   const std::optional<std::string>& recoverySuggestion) const = 0;

    virtual bool isAsync() const = 0;
    virtual std::string callbackID() const = 0;
    /// The calling page's screen, null when none.
    virtual std::shared_ptr<plat::Object> viewController() const = 0;
    /// The page's web container (the web kit's container object).
    virtual std::shared_ptr<plat::Object> container() const = 0;

    /// The web kit's trust decision for the calling page.
    virtual bool isTrustedPage() const = 0;
};

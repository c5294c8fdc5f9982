#pragma once
// One page a web view shows: its address, origin and trust decision, its
// document model, and (unless scripts are off) a JavaScript context with a
// small window/document environment:
//
//   window (the global object; also `self`), document.title (read/write),
//   document.readyState, document.URL, document.body.style,
//   document.getElementById (elements with id, tagName, textContent and
//   innerText (read/write), getAttribute and setAttribute), location.href
//   (writing it, location.assign and location.replace navigate),
//   location.reload(), location's protocol/host/hostname/port/pathname/
//   search/hash, navigator.userAgent, console.log/info/warn/error/debug,
//   setTimeout/clearTimeout/setInterval/clearInterval on the platform clock,
//   addEventListener/removeEventListener/dispatchEvent on window and
//   document, Event and CustomEvent. "DOMContentLoaded" is dispatched on
//   document (reaching window) when the page becomes interactive, "load" on
//   window when it is complete.
//
// Native code reaches the page with values only: dispatchEvent hands a
// payload to listeners as event.detail, callFunction passes arguments, and
// bridge answers are passed to the page's callbacks.
//
// Thread safety: a page is used on the main thread only. Bridge answers may
// come from any thread; they are posted to the main queue.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Error.h"
#include "plat/HTMLDocument.h"
#include "plat/JSContext.h"
#include "plat/PageOrigin.h"
#include "plat/Value.h"
#include "plat/WebBridge.h"

namespace plat {

class Timer;

enum class DocumentReadyState { Loading, Interactive, Complete };

/// "loading", "interactive", "complete".
const char* readyStateName(DocumentReadyState state);

struct WebPageSettings {
    bool scriptsEnabled = true;
    JSLimits scriptLimits{};
    /// navigator.userAgent, also sent as "User-Agent" with the page's loads.
    std::string userAgent = "Mozilla/5.0 (Linux; Mobile) PlatWebView/1.0";
};

/// What a page tells its owner. Every hook is optional and called on the
/// main thread.
class WebPage;

/// What a page tells its owner. Every hook is optional and called on the
/// main thread with the page that calls.
struct WebPageHooks {
    std::function<void(WebPage& page, const std::string& level, const std::string& message)> console;
    std::function<void(WebPage& page, const Error& error)> scriptError;
    /// A script asked to navigate (location.href = ..., assign, replace);
    /// the address is resolved against the page.
    std::function<void(WebPage& page, const std::string& url)> navigate;
    /// A script asked to reload (location.reload()).
    std::function<void(WebPage& page)> reload;
    /// A script changed document.title.
    std::function<void(WebPage& page)> titleChanged;
    /// A script changed the document model (an element's text or attribute).
    std::function<void(WebPage& page)> documentChanged;
};

class WebPage : public std::enable_shared_from_this<WebPage> {
public:
    /// A page for `url` with `document`, trusted or not (the decision is
    /// fixed for the page's life). With scripts enabled the environment is
    /// installed at once; page scripts are run by the owner (runScript).
    static std::shared_ptr<WebPage> make(std::string url, HTMLDocument document, bool trusted,
                                         const WebPageSettings& settings, WebPageHooks hooks);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    std::uint64_t identifier() const { return identifier_; }
    const std::string& url() const { return url_; }
    const PageOrigin& origin() const { return origin_; }
    bool isTrusted() const { return trusted_; }
    const HTMLDocument& document() const { return document_; }
    /// The base for the page's relative addresses (its <base href> read
    /// against its address, else its address).
    const std::string& baseURL() const { return baseURL_; }
    /// `href` resolved against baseURL(); none when it is no valid address.
    std::optional<std::string> resolve(std::string_view href) const;

    /// The document's title; scripts may change it.
    const std::string& title() const { return title_; }
    DocumentReadyState readyState() const { return readyState_; }
    /// Moves the ready state forward (never back): entering Interactive
    /// dispatches "DOMContentLoaded", entering Complete dispatches "load".
    void advanceReadyState(DocumentReadyState state);

    /// Changes the address within the document (a fragment jump): location
    /// follows and "hashchange" is dispatched on window.
    void changeFragment(std::string url);

    /// The page's JavaScript context; null when scripts are off.
    const std::shared_ptr<JSContext>& jsContext() const { return context_; }
    bool scriptsEnabled() const { return context_ != nullptr; }

    /// Runs a script of the owner (fails when scripts are off or the page is closed).
    Result<Value> evaluateScript(std::string_view source, std::string_view sourceName = "eval");
    /// The same, answering String(result) ("" for undefined and null).
    Result<std::string> evaluateScriptAsText(std::string_view source, std::string_view sourceName = "eval");
    /// Runs a script of the page itself; an error goes to the scriptError hook.
    void runScript(std::string_view source, std::string_view sourceName);
    /// Calls the function at `path` (its owner object as `this`).
    Result<Value> callFunction(std::string_view path, const Array& arguments);
    /// Dispatches a CustomEvent of `type` on window with `detail` as its
    /// event.detail. Listener errors go to the scriptError hook.
    Status dispatchEvent(std::string_view type, const Value& detail);

    /// Makes the bridge's operations callable at `name` (a dotted path such
    /// as "kxp.localstorage" creates window.kxp.localstorage). Pages that
    /// `exposure` leaves out, and pages without scripts, get nothing (no
    /// error). Fails for an empty name, an empty part or an operation name
    /// with a ".".
    Status injectBridge(const std::string& name, const std::shared_ptr<WebBridge>& bridge, BridgeExposure exposure);

    /// Stops the page: timers are cancelled, later bridge answers dropped,
    /// the script context closed. Idempotent.
    void close();
    bool isClosed() const { return closed_; }

    /// Timers waiting to fire.
    std::size_t pendingTimerCount() const { return timers_.size(); }

private:
    struct PrivateTag {};
    struct Callbacks {
        std::optional<JSFunctionId> success, failure, progress;
        std::vector<JSFunctionId> all() const;
    };

public:
    WebPage(PrivateTag, std::string url, HTMLDocument document, bool trusted, const WebPageSettings& settings,
            WebPageHooks hooks);

private:
    Status installEnvironment(const WebPageSettings& settings);
    Status installLocation();
    Status updateLocationParts();
    Result<Value> callBridge(const std::string& name, const std::string& operation,
                             const std::shared_ptr<WebBridge>& bridge, JSCall& call);
    void deliverAnswer(const Callbacks& callbacks, BridgeAnswerKind kind, const Value& value);
    void releaseCallbacks(const Callbacks& callbacks);
    Result<Value> scheduleTimer(JSCall& call);
    Value documentOperation(const std::string& operation, const std::string& id, const std::string& name,
                            const std::string& value);
    void fireTimer(std::uint64_t id, bool repeats);
    void reportError(const Error& error);

    const std::uint64_t identifier_;
    std::string url_;
    PageOrigin origin_;
    const bool trusted_;
    HTMLDocument document_;
    std::string baseURL_;
    std::string title_;
    DocumentReadyState readyState_ = DocumentReadyState::Loading;
    WebPageHooks hooks_;
    std::shared_ptr<JSContext> context_;
    std::optional<JSFunctionId> internal_;  // the environment's event dispatcher and timer runner
    std::map<std::uint64_t, std::shared_ptr<Timer>> timers_;
    std::uint64_t nextTimer_ = 1;
    bool closed_ = false;
};

}  // namespace plat

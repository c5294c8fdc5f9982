#include "plat/WebPage.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "plat/DispatchQueue.h"
#include "plat/JSText.h"
#include "plat/RunLoop.h"
#include "plat/StringUtils.h"
#include "plat/Timer.h"
#include "plat/URL.h"
#include "plat/WebAddress.h"

namespace plat {

namespace {

std::atomic<std::uint64_t> nextPageIdentifier{1};

// The script half of the page environment. It runs once, before any page
// script, takes the private natives out of reach of the page, and answers
// the function native code uses to dispatch events and run timers.
constexpr const char* kEnvironmentScript = R"JS((function () {
  'use strict';
  var global = new Function('return this')();
  var natives = global.__platNatives;
  delete global.__platNatives;
  var report = natives.reportError, schedule = natives.schedule, cancel = natives.cancel, dom = natives.dom;
  var doc = global.document;

  function define(target, name, value) {
    Object.defineProperty(target, name, {value: value, writable: true, configurable: true, enumerable: false});
  }
  function describe(e) {
    try { return String(e); } catch (ignored) { return 'Error'; }
  }

  function Event(type, init) {
    if (!(this instanceof Event)) throw new TypeError("Event must be called with 'new'");
    init = init || {};
    this.type = String(type);
    this.bubbles = !!init.bubbles;
    this.cancelable = !!init.cancelable;
    this.defaultPrevented = false;
    this.target = null;
    this.currentTarget = null;
    this.timeStamp = Date.now();
  }
  define(Event.prototype, 'preventDefault', function () { if (this.cancelable) this.defaultPrevented = true; });
  define(Event.prototype, 'stopPropagation', function () { this.stopped_ = true; });
  define(Event.prototype, 'stopImmediatePropagation', function () { this.stopped_ = true; this.stoppedNow_ = true; });
  function CustomEvent(type, init) {
    if (!(this instanceof CustomEvent)) throw new TypeError("CustomEvent must be called with 'new'");
    Event.call(this, type, init);
    this.detail = init && init.detail !== undefined ? init.detail : null;
  }
  CustomEvent.prototype = Object.create(Event.prototype);
  define(CustomEvent.prototype, 'constructor', CustomEvent);
  define(global, 'Event', Event);
  define(global, 'CustomEvent', CustomEvent);

  function makeTarget(target, parent) {
    var listeners = {};
    function invoke(event) {
      event.currentTarget = target;
      var list = (listeners[event.type] || []).slice();
      var handler = target['on' + event.type];
      if (typeof handler === 'function') list.push(handler);
      for (var i = 0; i < list.length && !event.stoppedNow_; i++) {
        var listener = list[i];
        try {
          if (typeof listener === 'function') listener.call(target, event);
          else listener.handleEvent(event);
        } catch (e) {
          report(describe(e));
        }
      }
    }
    function dispatch(event) {
      event.target = target;
      invoke(event);
      if (event.bubbles && parent && !event.stopped_) parent.invoke(event);
      event.currentTarget = null;
      return !event.defaultPrevented;
    }
    define(target, 'addEventListener', function (type, listener) {
      if (typeof listener !== 'function' && !(listener && typeof listener.handleEvent === 'function')) return;
      type = String(type);
      var list = listeners[type] || (listeners[type] = []);
      if (list.indexOf(listener) < 0) list.push(listener);
    });
    define(target, 'removeEventListener', function (type, listener) {
      var list = listeners[String(type)];
      var at = list ? list.indexOf(listener) : -1;
      if (at >= 0) list.splice(at, 1);
    });
    define(target, 'dispatchEvent', function (event) {
      if (!(event instanceof Event)) throw new TypeError('dispatchEvent needs an Event');
      return dispatch(event);
    });
    return {invoke: invoke, dispatch: dispatch};
  }
  var onWindow = makeTarget(global, null);
  var onDocument = makeTarget(doc, onWindow);

  Object.defineProperty(global, 'window', {value: global, writable: false, configurable: false});
  Object.defineProperty(global, 'self', {value: global, writable: true, configurable: true});
  Object.defineProperty(doc, 'location', {get: function () { return global.location; }, configurable: true});
  Object.defineProperty(doc, 'defaultView', {value: global, configurable: true});

  // Elements reached by id; each access reads or writes the page's document model.
  function Element(id) { define(this, 'id_', id); }
  Object.defineProperty(Element.prototype, 'id', {get: function () { return this.id_; }, configurable: true});
  Object.defineProperty(Element.prototype, 'tagName', {
    get: function () { var t = dom('tag', this.id_); return t === null ? '' : t.toUpperCase(); }, configurable: true});
  var text = {
    get: function () { var t = dom('text', this.id_); return t === null ? '' : t; },
    set: function (value) { dom('setText', this.id_, value === null || value === undefined ? '' : String(value)); },
    configurable: true
  };
  Object.defineProperty(Element.prototype, 'textContent', text);
  Object.defineProperty(Element.prototype, 'innerText', text);
  define(Element.prototype, 'getAttribute', function (name) { return dom('attribute', this.id_, String(name)); });
  define(Element.prototype, 'setAttribute', function (name, value) {
    if (!dom('setAttribute', this.id_, String(name), String(value))) throw new Error('InvalidCharacterError');
  });
  define(doc, 'getElementById', function (id) {
    id = String(id);
    return dom('tag', id) === null ? null : new Element(id);
  });

  var timers = {};
  function timer(repeats) {
    return function (callback, delay) {
      if (typeof callback !== 'function') throw new TypeError('timers take a function');
      var id = schedule(Number(delay) || 0, repeats);
      timers[id] = {callback: callback, args: Array.prototype.slice.call(arguments, 2), repeats: repeats};
      return id;
    };
  }
  function clear(id) {
    id = Number(id);
    if (timers[id]) {
      delete timers[id];
      cancel(id);
    }
  }
  define(global, 'setTimeout', timer(false));
  define(global, 'setInterval', timer(true));
  define(global, 'clearTimeout', clear);
  define(global, 'clearInterval', clear);

  return function (what, where, type, detail) {
    if (what === 'timer') {
      var entry = timers[where];
      if (!entry) return undefined;
      if (!entry.repeats) delete timers[where];
      entry.callback.apply(global, entry.args);
      return undefined;
    }
    var event = new CustomEvent(type, {detail: detail, bubbles: where === 'document'});
    return (where === 'document' ? onDocument : onWindow).dispatch(event);
  };
})())JS";

}  // namespace

const char* readyStateName(DocumentReadyState state) {
    switch (state) {
        case DocumentReadyState::Loading: return "loading";
        case DocumentReadyState::Interactive: return "interactive";
        case DocumentReadyState::Complete: return "complete";
    }
    return "loading";
}

std::vector<JSFunctionId> WebPage::Callbacks::all() const {
    std::vector<JSFunctionId> ids;
    for (const auto& id : {success, failure, progress}) {
        if (id && std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
    }
    return ids;
}

std::shared_ptr<WebPage> WebPage::make(std::string url, HTMLDocument document, bool trusted,
                                       const WebPageSettings& settings, WebPageHooks hooks) {
    auto page = std::make_shared<WebPage>(PrivateTag{}, std::move(url), std::move(document), trusted, settings,
                                          std::move(hooks));
    if (settings.scriptsEnabled) {
        page->context_ = JSContext::make(settings.scriptLimits);
        if (Status installed = page->installEnvironment(settings); !installed) {
            page->reportError(installed.error());
            page->context_->close();
            page->context_.reset();
        }
    }
    return page;
}

WebPage::WebPage(PrivateTag, std::string url, HTMLDocument document, bool trusted, const WebPageSettings& settings,
                 WebPageHooks hooks)
    : identifier_(nextPageIdentifier++),
      url_(std::move(url)),
      origin_(PageOrigin::fromURL(url_)),
      trusted_(trusted),
      document_(std::move(document)),
      title_(document_.title()),
      hooks_(std::move(hooks)) {
    baseURL_ = url_;
    if (!document_.baseHref().empty()) {
        if (auto base = resolveWebAddress(document_.baseHref(), url_)) baseURL_ = *base;
    }
}

WebPage::~WebPage() { close(); }

std::optional<std::string> WebPage::resolve(std::string_view href) const { return resolveWebAddress(href, baseURL_); }

void WebPage::close() {
    if (closed_) return;
    closed_ = true;
    auto timers = std::move(timers_);
    timers_.clear();
    for (auto& [id, timer] : timers) timer->invalidate();
    if (context_) context_->close();
}

void WebPage::reportError(const Error& error) {
    if (hooks_.scriptError) hooks_.scriptError(*this, error);
}

Status WebPage::installEnvironment(const WebPageSettings& settings) {
    JSContext& js = *context_;
    std::weak_ptr<WebPage> weak = weak_from_this();

    Status status = js.defineAccessor(
        "document.title",
        [weak](JSCall&) -> Result<Value> {
            auto page = weak.lock();
            return page ? Value(page->title_) : Value("");
        },
        [weak](JSCall& call) -> Result<Value> {
            auto page = weak.lock();
            if (!page) return Value();
            page->title_ = collapseWhitespace(call.argumentText(0));
            if (page->hooks_.titleChanged) page->hooks_.titleChanged(*page);
            return Value();
        });
    if (!status) return status;
    status = js.defineAccessor("document.readyState", [weak](JSCall&) -> Result<Value> {
        auto page = weak.lock();
        return Value(readyStateName(page ? page->readyState_ : DocumentReadyState::Complete));
    });
    if (!status) return status;
    status = js.defineAccessor("document.URL", [weak](JSCall&) -> Result<Value> {
        auto page = weak.lock();
        return page ? Value(page->url_) : Value("");
    });
    if (!status) return status;
    status = js.setValue("document.body", Value::dictionary({{"style", Value::dictionary({})}}));
    if (!status) return status;
    status = js.setValue("navigator.userAgent", Value(settings.userAgent));
    if (!status) return status;

    for (const char* level : {"log", "info", "warn", "error", "debug"}) {
        status = js.defineFunction(std::string("console.") + level, [weak, level](JSCall& call) -> Result<Value> {
            auto page = weak.lock();
            if (!page || !page->hooks_.console) return Value();
            std::string message;
            for (std::size_t i = 0; i < call.argumentCount(); ++i) {
                if (i > 0) message += ' ';
                message += call.argumentText(i);
            }
            page->hooks_.console(*page, level, message);
            return Value();
        });
        if (!status) return status;
    }

    if (status = installLocation(); !status) return status;

    status = js.defineFunction("__platNatives.reportError", [weak](JSCall& call) -> Result<Value> {
        if (auto page = weak.lock()) page->reportError(makeJSError(JSErrorException, call.argumentText(0)));
        return Value();
    });
    if (!status) return status;
    status = js.defineFunction("__platNatives.dom", [weak](JSCall& call) -> Result<Value> {
        auto page = weak.lock();
        if (!page) return Value();
        return page->documentOperation(call.argumentText(0), call.argumentText(1), call.argumentText(2),
                                       call.argumentText(3));
    });
    if (!status) return status;
    status = js.defineFunction("__platNatives.schedule", [weak](JSCall& call) -> Result<Value> {
        auto page = weak.lock();
        if (!page) return Value(0);
        return page->scheduleTimer(call);
    });
    if (!status) return status;
    status = js.defineFunction("__platNatives.cancel", [weak](JSCall& call) -> Result<Value> {
        auto page = weak.lock();
        auto id = call.argument(0);
        if (!page || !id) return Value();
        auto found = page->timers_.find(static_cast<std::uint64_t>(id->asInt()));
        if (found != page->timers_.end()) {
            found->second->invalidate();
            page->timers_.erase(found);
        }
        return Value();
    });
    if (!status) return status;

    auto internal = js.evaluateFunction(kEnvironmentScript, "environment");
    if (!internal) return internal.error();
    internal_ = *internal;
    return {};
}

Value WebPage::documentOperation(const std::string& operation, const std::string& id, const std::string& name,
                                 const std::string& value) {
    auto answer = [](const std::optional<std::string>& text) { return text ? Value(*text) : Value::null(); };
    if (operation == "tag") return answer(document_.elementTag(id));
    if (operation == "text") return answer(document_.elementText(id));
    if (operation == "attribute") return answer(document_.elementAttribute(id, name));
    bool done = false;
    if (operation == "setText") done = document_.setElementText(id, name);
    if (operation == "setAttribute") done = document_.setElementAttribute(id, name, value);
    if (done && hooks_.documentChanged) hooks_.documentChanged(*this);
    return Value(done);
}

Status WebPage::installLocation() {
    JSContext& js = *context_;
    std::weak_ptr<WebPage> weak = weak_from_this();
    auto navigate = [weak](JSCall& call) -> Result<Value> {
        auto page = weak.lock();
        if (!page) return Value();
        std::string href = call.argumentText(0);
        auto target = page->resolve(href);
        if (!target) return makeJSError(JSErrorException, "\"" + href + "\" is not a valid address.");
        if (page->hooks_.navigate) page->hooks_.navigate(*page, *target);
        return Value();
    };
    auto href = [weak](JSCall&) -> Result<Value> {
        auto page = weak.lock();
        return page ? Value(page->url_) : Value("");
    };
    Status status = js.defineAccessor("location.href", href, navigate);
    if (status) status = js.defineFunction("location.assign", navigate);
    if (status) status = js.defineFunction("location.replace", navigate);
    if (status) status = js.defineFunction("location.toString", href);
    if (status) {
        status = js.defineFunction("location.reload", [weak](JSCall&) -> Result<Value> {
            auto page = weak.lock();
            if (page && page->hooks_.reload) page->hooks_.reload(*page);
            return Value();
        });
    }
    if (!status) return status;
    return updateLocationParts();
}

Status WebPage::updateLocationParts() {
    Dictionary parts;
    if (auto url = URL::URLWithString(url_)) {
        const URLComponents& c = url->components();
        std::string hostname = url->host().value_or("");
        std::string port = c.port() ? std::to_string(*c.port()) : "";
        const auto& query = c.percentEncodedQuery();
        const auto& fragment = c.percentEncodedFragment();
        parts.set("protocol", Value(url->scheme().value_or("") + ":"));
        parts.set("hostname", Value(hostname));
        parts.set("port", Value(port));
        parts.set("host", Value(port.empty() ? hostname : hostname + ":" + port));
        parts.set("pathname", Value(c.percentEncodedPath()));
        parts.set("search", Value(query && !query->empty() ? "?" + *query : std::string()));
        parts.set("hash", Value(fragment && !fragment->empty() ? "#" + *fragment : std::string()));
        parts.set("origin", Value(origin_.serialized()));
    }
    for (const auto& [key, value] : parts) {
        if (Status status = context_->setValue("location." + key, value); !status) return status;
    }
    return {};
}

void WebPage::advanceReadyState(DocumentReadyState state) {
    if (closed_ || static_cast<int>(state) <= static_cast<int>(readyState_)) return;
    auto keep = shared_from_this();
    bool wasLoading = readyState_ == DocumentReadyState::Loading;
    readyState_ = state;
    if (!context_ || !internal_) return;
    auto fire = [&](const char* where, const char* type) {
        auto r = context_->callRetainedFunction(*internal_, {Value("event"), Value(where), Value(type), Value()});
        if (!r) reportError(r.error());
    };
    if (wasLoading) fire("document", "DOMContentLoaded");
    if (state == DocumentReadyState::Complete && !closed_) fire("window", "load");
}

void WebPage::changeFragment(std::string url) {
    if (closed_) return;
    url_ = std::move(url);
    if (context_) {
        if (Status s = updateLocationParts(); !s) reportError(s.error());
    }
    (void)dispatchEvent("hashchange", Value());
}

Result<Value> WebPage::evaluateScript(std::string_view source, std::string_view sourceName) {
    if (!context_) return makeJSError(JSErrorClosed, "Scripts are off for this page.");
    if (closed_) return makeJSError(JSErrorClosed, "The page has been closed.");
    auto keep = shared_from_this();
    return context_->evaluateScript(source, sourceName);
}

Result<std::string> WebPage::evaluateScriptAsText(std::string_view source, std::string_view sourceName) {
    if (!context_) return makeJSError(JSErrorClosed, "Scripts are off for this page.");
    if (closed_) return makeJSError(JSErrorClosed, "The page has been closed.");
    auto keep = shared_from_this();
    return context_->evaluateScriptAsText(source, sourceName);
}

void WebPage::runScript(std::string_view source, std::string_view sourceName) {
    if (!context_ || closed_) return;
    auto result = evaluateScript(source, sourceName);
    if (!result) reportError(result.error());
}

Result<Value> WebPage::callFunction(std::string_view path, const Array& arguments) {
    if (!context_) return makeJSError(JSErrorClosed, "Scripts are off for this page.");
    if (closed_) return makeJSError(JSErrorClosed, "The page has been closed.");
    auto keep = shared_from_this();
    return context_->callFunction(path, arguments);
}

Status WebPage::dispatchEvent(std::string_view type, const Value& detail) {
    if (!context_ || !internal_) return makeJSError(JSErrorClosed, "Scripts are off for this page.");
    if (closed_) return makeJSError(JSErrorClosed, "The page has been closed.");
    auto keep = shared_from_this();
    auto r = context_->callRetainedFunction(*internal_, {Value("event"), Value("window"), Value(type), detail});
    if (!r) return r.error();
    return {};
}

Result<Value> WebPage::scheduleTimer(JSCall& call) {
    auto delay = call.argument(0);
    auto repeats = call.argument(1);
    double ms = delay ? delay->asDouble() : 0;
    if (!std::isfinite(ms) || ms < 0) ms = 0;
    ms = std::min(ms, 2147483647.0);
    bool repeating = repeats && repeats->asBool();
    if (repeating) ms = std::max(ms, 4.0);
    std::uint64_t id = nextTimer_++;
    std::weak_ptr<WebPage> weak = weak_from_this();
    auto timer = Timer::make(ms / 1000.0, repeating, [weak, id, repeating](Timer&) {
        if (auto page = weak.lock()) page->fireTimer(id, repeating);
    });
    timers_[id] = timer;
    RunLoop::main().addTimer(timer);
    return Value(static_cast<std::int64_t>(id));
}

void WebPage::fireTimer(std::uint64_t id, bool repeats) {
    if (closed_ || !internal_) return;
    auto keep = shared_from_this();
    if (!repeats) timers_.erase(id);
    auto r = context_->callRetainedFunction(*internal_, {Value("timer"), Value(static_cast<std::int64_t>(id))});
    if (!r) reportError(r.error());
}

Status WebPage::injectBridge(const std::string& name, const std::shared_ptr<WebBridge>& bridge,
                             BridgeExposure exposure) {
    auto parts = split(name, ".");
    if (name.empty() || std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); })) {
        return makeJSError(JSErrorBadPath, "\"" + name + "\" is not a valid bridge name.");
    }
    if (!bridge) return makeJSError(JSErrorBadPath, "No bridge was given for \"" + name + "\".");
    auto operations = bridge->operationNames();
    for (const auto& operation : operations) {
        if (operation.empty() || operation.find('.') != std::string::npos) {
            return makeJSError(JSErrorBadPath, "\"" + operation + "\" is not a valid operation name.");
        }
    }
    if (!context_ || closed_) return {};
    if (exposure == BridgeExposure::TrustedPages && !trusted_) return {};

    auto keep = shared_from_this();
    if (operations.empty()) {
        auto existing = context_->value(name);
        if (!existing) return existing.error();
        if (!existing->isDictionary()) return context_->setValue(name, Value(Dictionary()));
        return {};
    }
    std::weak_ptr<WebPage> weak = weak_from_this();
    for (const auto& operation : operations) {
        Status s = context_->defineFunction(name + "." + operation,
                                            [weak, name, operation, bridge](JSCall& call) -> Result<Value> {
                                                auto page = weak.lock();
                                                if (!page || page->closed_)
                                                    return makeJSError(JSErrorClosed, "The page has been closed.");
                                                return page->callBridge(name, operation, bridge, call);
                                            });
        if (!s) return s;
    }
    return {};
}

Result<Value> WebPage::callBridge(const std::string& name, const std::string& operation,
                                  const std::shared_ptr<WebBridge>& bridge, JSCall& call) {
    // bridge.op(param, callback...) or bridge.op(callback...)
    std::size_t first = 0;
    Value param;
    if (!call.isFunction(0)) {
        auto argument = call.argument(0);
        if (!argument) return argument.error();
        param = std::move(*argument);
        first = 1;
    }
    Callbacks callbacks;
    if (call.isFunction(first)) {
        callbacks.success = call.retainFunction(first);
        callbacks.failure = call.isFunction(first + 1) ? call.retainFunction(first + 1) : callbacks.success;
        callbacks.progress = call.isFunction(first + 2) ? call.retainFunction(first + 2) : callbacks.success;
    } else if (call.isObject(first)) {
        callbacks.success = call.retainFunctionProperty(first, "success");
        callbacks.failure = call.retainFunctionProperty(first, "fail");
        callbacks.progress = call.retainFunctionProperty(first, "notify");
    }

    BridgeCallContext context{name, operation, url_, origin_, trusted_, identifier_};
    std::weak_ptr<WebPage> weak = weak_from_this();
    auto deliver = [weak, callbacks](BridgeAnswerKind kind, Value value) {
        DispatchQueue::main()->async([weak, callbacks, kind, value = std::move(value)] {
            if (auto page = weak.lock()) page->deliverAnswer(callbacks, kind, value);
        });
    };
    auto release = [weak, callbacks] {
        if (callbacks.all().empty()) return;
        DispatchQueue::main()->async([weak, callbacks] {
            if (auto page = weak.lock()) page->releaseCallbacks(callbacks);
        });
    };
    auto responder = std::make_shared<BridgeResponder>(std::move(context), std::move(deliver), std::move(release));
    return bridge->call(operation, param, responder);
}

void WebPage::deliverAnswer(const Callbacks& callbacks, BridgeAnswerKind kind, const Value& value) {
    if (closed_ || !context_) return;
    std::optional<JSFunctionId> target = kind == BridgeAnswerKind::Success   ? callbacks.success
                                         : kind == BridgeAnswerKind::Failure ? callbacks.failure
                                                                             : callbacks.progress;
    if (!target) return;
    auto keep = shared_from_this();
    auto r = context_->callRetainedFunction(*target, {value});
    if (!r) reportError(r.error());
}

void WebPage::releaseCallbacks(const Callbacks& callbacks) {
    if (closed_ || !context_) return;
    for (JSFunctionId id : callbacks.all()) context_->releaseFunction(id);
}

}  // namespace plat

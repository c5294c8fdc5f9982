#pragma once
// Native objects that page scripts reach by name (see WebView::injectBridge).
//
// A page calls an operation as a method of the bridge's object:
//
//     var answer = kxp.localstorage.get({key: "k"});            // synchronous answer
//     kxp.localstorage.load({key: "k"}, function (value) {...});  // answers through the callback
//     bridge.op(param, {success: fn, fail: fn, notify: fn});
//     bridge.op(param, onSuccess, onFail, onNotify);
//
// The parameter arrives as a plat::Value (an object as a Dictionary; a
// function given first is taken as the callback and the parameter is Nil).
// The operation's return value is the call's synchronous answer. Answers
// given later through the BridgeResponder reach the page's callbacks: a
// single function receives success, failure and progress answers alike; an
// object or further functions split them by kind. Every answer enters the
// page as a value handed to the engine, never as script text.
//
// Each call carries the context of the page that made it (origin, trust), so
// an operation can refuse calls from pages it does not trust.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/PageOrigin.h"
#include "plat/Value.h"

namespace plat {

/// Which pages get a bridge's object.
enum class BridgeExposure {
    TrustedPages,  ///< only pages the web view's trust policy accepted
    AllPages,      ///< every page (for harmless, read-only bridges)
};

/// The page and operation of one bridge call.
struct BridgeCallContext {
    std::string bridgeName;            ///< the name the bridge was injected under ("kxp.localstorage")
    std::string operation;             ///< the operation called
    std::string pageURL;               ///< the address of the calling page
    PageOrigin origin;                 ///< the calling page's origin
    bool trusted = false;              ///< the page's trust decision, made once when it was committed
    std::uint64_t pageIdentifier = 0;  ///< distinct for every page a web view loads
};

enum class BridgeAnswerKind { Success, Failure, Progress };

/// The way back to the page for one call. Thread safe: answers may be given
/// from any thread, at any later time; they are handed to the page on the
/// web view's thread, in the order given. A success or failure ends the call
/// (later answers are ignored); progress answers do not. Answers for a page
/// that has gone (navigated away, closed) are dropped.
class BridgeResponder {
public:
    using Deliver = std::function<void(BridgeAnswerKind kind, Value value)>;
    using Release = std::function<void()>;

    /// `deliver` takes each answer over (from any thread); `release` is
    /// called once when the call can get no more answers.
    BridgeResponder(BridgeCallContext context, Deliver deliver, Release release);
    ~BridgeResponder();
    BridgeResponder(const BridgeResponder&) = delete;
    BridgeResponder& operator=(const BridgeResponder&) = delete;

    const BridgeCallContext& context() const { return context_; }

    /// Each answers false, doing nothing, once the call has ended.
    bool success(Value value);
    bool fail(Value value);
    bool notify(Value value);

    bool isFinished() const;

private:
    bool answer(BridgeAnswerKind kind, Value value);

    const BridgeCallContext context_;
    mutable std::mutex mutex_;
    bool finished_ = false;
    Deliver deliver_;
    Release release_;
};

/// A native object reachable from pages.
class WebBridge {
public:
    virtual ~WebBridge() = default;

    /// The operations the page sees as methods of the bridge's object.
    virtual std::vector<std::string> operationNames() const = 0;

    /// Runs one operation on the web view's thread. The returned value is
    /// the synchronous answer (Nil gives undefined); asynchronous answers go
    /// through `responder`, which the bridge may keep and use from any
    /// thread. A thrown std::exception reaches the page as a thrown Error.
    virtual Value call(const std::string& operation, const Value& param,
                       const std::shared_ptr<BridgeResponder>& responder) = 0;
};

/// A bridge made of functions, one per operation. Thread safe.
class FunctionBridge : public WebBridge {
public:
    using Operation = std::function<Value(const Value& param, const std::shared_ptr<BridgeResponder>& responder)>;

    /// Adds or replaces an operation (before injection: pages see the
    /// operations present when the bridge is injected into them).
    FunctionBridge& add(std::string name, Operation operation);

    std::vector<std::string> operationNames() const override;
    /// An unknown operation answers Nil.
    Value call(const std::string& operation, const Value& param,
               const std::shared_ptr<BridgeResponder>& responder) override;

private:
    mutable std::mutex mutex_;
    std::map<std::string, Operation> operations_;
};

}  // namespace plat

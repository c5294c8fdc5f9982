#pragma once
// A JavaScript context: one duktape heap with its global object, the native
// functions defined into it and the script functions native code holds on
// to. Values cross between the engine and C++ only as plat::Value (see
// JSValueCodec for the exact mapping); no text is ever built from a value
// and run as script.
//
// Limits: every outermost entry into the engine (evaluating a script,
// calling a function, reading or writing a property) may run for at most
// `timeLimitSeconds` of real time (checked every 256K bytecode
// instructions, and by the allocations made once it is over, so one long
// call of a built-in that builds large values fails with an out-of-memory
// error soon after the limit):
// past that the engine throws a RangeError
// that no script can catch for good, and the entry fails with
// JSErrorTimedOut; the context stays usable. The heap may hold at most
// `memoryLimitBytes`; past that allocations fail and scripts get a
// RangeError. Script errors, thrown values and failed conversions come back
// as plat::Error (domain kJSErrorDomain); nothing a script does ends the
// process.
//
// Paths name properties from the global object: "document.title",
// "kxp.localstorage". A part may hold any character but ".", and no part may
// be empty.
//
// Thread safety: a context is used on one thread at a time, in practice the
// main thread; native functions run on that thread, inside the engine.
// Closing the context during one of its calls takes effect when the
// outermost call returns.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "plat/Error.h"
#include "plat/JSError.h"
#include "plat/Value.h"

struct duk_hthread;

namespace plat {

/// A script function that native code keeps (JSContext::retainFunction...).
using JSFunctionId = std::uint64_t;

struct JSLimits {
    double timeLimitSeconds = 5.0;
    std::size_t memoryLimitBytes = std::size_t(256) << 20;
    /// Deepest nesting of arrays and objects converted either way.
    int maxValueDepth = 64;
};

class JSContext;

/// The arguments of one call of a native function; valid during the call.
class JSCall {
public:
    JSContext& context() const { return context_; }
    std::size_t argumentCount() const { return count_; }
    /// The argument as a Value (Nil past the end, for functions and for
    /// undefined). Fails for values nested beyond the context's limit.
    Result<Value> argument(std::size_t index) const;
    /// The argument as text, as String(argument) gives it; empty past the end.
    std::string argumentText(std::size_t index) const;
    bool isFunction(std::size_t index) const;
    bool isObject(std::size_t index) const;
    /// Keeps the argument, when it is a function, until released.
    std::optional<JSFunctionId> retainFunction(std::size_t index);
    /// Keeps the property `key` of the argument, when the argument is an
    /// object and the property a function.
    std::optional<JSFunctionId> retainFunctionProperty(std::size_t index, std::string_view key);

private:
    friend class JSContext;
    JSCall(JSContext& context, duk_hthread* ctx, std::size_t count) : context_(context), ctx_(ctx), count_(count) {}

    JSContext& context_;
    duk_hthread* ctx_;
    std::size_t count_;
};

class JSContext : public std::enable_shared_from_this<JSContext> {
public:
    /// A native function: answers the call's result, or an Error that the
    /// script receives as a thrown Error with its description as message.
    /// C++ exceptions (std::exception) are turned into thrown Errors too.
    using NativeFunction = std::function<Result<Value>(JSCall& call)>;

    static std::shared_ptr<JSContext> make(JSLimits limits = {});
    ~JSContext();
    JSContext(const JSContext&) = delete;
    JSContext& operator=(const JSContext&) = delete;

    const JSLimits& limits() const { return limits_; }
    void setTimeLimit(double seconds) { limits_.timeLimitSeconds = seconds; }

    /// Runs `source` as a script of the global scope and answers its
    /// completion value ("1 + 1" gives 2; a script ending in a declaration
    /// gives Nil). `sourceName` appears in error reports.
    Result<Value> evaluateScript(std::string_view source, std::string_view sourceName = "eval");

    /// The same, answering String(completion value), or "" for undefined
    /// and null (as a web view's string evaluation gives it).
    Result<std::string> evaluateScriptAsText(std::string_view source, std::string_view sourceName = "eval");

    /// Runs `source`, whose completion value must be a function, and keeps
    /// that function (for helper functions native code calls later).
    Result<JSFunctionId> evaluateFunction(std::string_view source, std::string_view sourceName);

    /// Calls the function at `path` with its owner object as `this`.
    Result<Value> callFunction(std::string_view path, const Array& arguments = {});
    /// Calls a kept function with `this` undefined.
    Result<Value> callRetainedFunction(JSFunctionId function, const Array& arguments = {});
    /// Lets the engine collect a kept function; unknown ids are ignored.
    void releaseFunction(JSFunctionId function);
    std::size_t retainedFunctionCount() const;

    /// Defines a native function at `path`, creating missing objects on the
    /// way (an existing value that is no object is replaced by one).
    Status defineFunction(std::string_view path, NativeFunction function);
    /// Defines an accessor property at `path`: reading it calls `getter`
    /// (its call has no arguments), writing it calls `setter` with the new
    /// value as argument 0 (without a setter, writes are ignored).
    Status defineAccessor(std::string_view path, NativeFunction getter, NativeFunction setter = nullptr);
    /// Sets the value at `path` (as an own, writable, enumerable property),
    /// creating missing objects on the way.
    Status setValue(std::string_view path, const Value& value);
    /// Reads the value at `path`; Nil when any part is missing.
    Result<Value> value(std::string_view path);

    /// True while a script or a call of this context runs.
    bool isExecuting() const { return depth_ > 0; }

    /// Drops every native function and kept function and frees the heap
    /// (deferred while the context executes). Later calls fail with
    /// JSErrorClosed.
    void close();
    bool isClosed() const { return closed_; }

    /// Bytes the heap holds now.
    std::size_t memoryInUse() const;

private:
    class Engine;
    struct PrivateTag {};

public:
    JSContext(PrivateTag, JSLimits limits);

private:
    friend class JSCall;
    using Body = std::function<Result<Value>(duk_hthread* ctx)>;

    /// Runs `body` as one protected entry into the engine.
    Result<Value> run(const Body& body);
    Error errorFromStackTop(duk_hthread* ctx, bool timedOut);
    JSFunctionId retainAt(duk_hthread* ctx, int index);
    /// Pushes the object that owns the last part of `path`; false (pushing
    /// nothing) when a part on the way is missing and `create` is false.
    Result<bool> pushPathOwner(duk_hthread* ctx, std::string_view path, bool create, std::string& lastPart);
    void pushNativeFunction(duk_hthread* ctx, NativeFunction function, int argumentCount);
    /// Defines the last part of `path` (creating the objects on the way) with
    /// the property `flags`; `pushParts` pushes the value or getter and setter.
    Status definePathProperty(std::string_view path, unsigned int flags,
                              const std::function<Status(duk_hthread* ctx)>& pushParts);
    void finishClose();
    static int nativeTrampoline(duk_hthread* ctx);
    static JSContext& of(duk_hthread* ctx);

    JSLimits limits_;
    std::unique_ptr<Engine> engine_;
    duk_hthread* ctx_ = nullptr;
    int depth_ = 0;
    bool closed_ = false;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, NativeFunction> natives_;
    std::size_t retained_ = 0;
};

}  // namespace plat

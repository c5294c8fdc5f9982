#include "plat/JSContext.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>

#include "HeapHooks.h"
#include "duktape.h"
#include "plat/JSText.h"
#include "plat/JSValueCodec.h"
#include "plat/StringUtils.h"

namespace plat {

namespace {

constexpr const char* kNativeIdKey = DUK_HIDDEN_SYMBOL("NativeId");
constexpr const char* kRetainedKey = DUK_HIDDEN_SYMBOL("Retained");

void pushText(duk_context* ctx, std::string_view utf8) {
    std::string text = js::jsTextFromUtf8(utf8);
    duk_push_lstring(ctx, text.data(), text.size());
}

std::string textAt(duk_context* ctx, duk_idx_t index) {
    duk_size_t length = 0;
    const char* bytes = duk_get_lstring(ctx, index, &length);
    return bytes ? js::utf8FromJSText(std::string_view(bytes, length)) : std::string();
}

// The text of any value, as String(value) gives it, never throwing.
std::string safeTextAt(duk_context* ctx, duk_idx_t index) {
    duk_dup(ctx, index);
    duk_size_t length = 0;
    const char* bytes = duk_safe_to_lstring(ctx, -1, &length);
    std::string text = bytes ? js::utf8FromJSText(std::string_view(bytes, length)) : std::string();
    duk_pop(ctx);
    return text;
}

// Compiles and runs a script of the global scope, leaving its completion
// value on the stack (as eval does, with the global object as `this`).
void runGlobalScript(duk_context* ctx, std::string_view source, std::string_view sourceName) {
    std::string text = js::jsTextFromUtf8(source);
    pushText(ctx, sourceName);
    duk_compile_lstring_filename(ctx, DUK_COMPILE_EVAL, text.data(), text.size());
    duk_push_global_object(ctx);
    duk_call_method(ctx, 0);
}

void pushRetainedTable(duk_context* ctx) {
    duk_push_heap_stash(ctx);
    if (!duk_get_prop_string(ctx, -1, kRetainedKey)) {
        duk_pop(ctx);
        duk_push_bare_object(ctx);
        duk_dup_top(ctx);
        duk_put_prop_string(ctx, -3, kRetainedKey);
    }
    duk_remove(ctx, -2);
}

[[noreturn]] void fatal(void*, const char* message) {
    std::fprintf(stderr, "JavaScript engine: unrecoverable error: %s\n", message ? message : "");
    std::abort();
}

}  // namespace

// The heap's user data: memory accounting and the execution deadline.
class JSContext::Engine final : public js::HeapHooks {
public:
    Engine(JSContext& owner, std::size_t memoryLimit) : owner_(owner), memoryLimit_(memoryLimit) {}

    JSContext& owner() const { return owner_; }
    std::size_t used() const { return used_; }

    void arm(double seconds) {
        auto span = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds > 0 ? seconds : 0));
        deadline_ = std::chrono::steady_clock::now() + span;
        armed_ = true;
        timedOut_ = false;
    }
    void disarm() {
        armed_ = false;
        timedOut_ = false;
    }
    bool timedOut() const { return timedOut_; }

    bool executionTimedOut() override {
        if (!armed_) return false;
        if (!timedOut_ && std::chrono::steady_clock::now() >= deadline_) timedOut_ = true;
        return timedOut_;
    }

    // Allocations carry their size in a header, for the memory limit.
    static constexpr std::size_t kHeader = alignof(std::max_align_t);

    // A built-in that works on large values (joining, repeating or
    // concatenating long strings) can run for a long time between two
    // instruction checks, but it allocates as it goes: allocations past the
    // deadline fail, so it ends with an out-of-memory RangeError soon after.
    // The clock is read for large allocations and every 256th small one.
    static constexpr std::size_t kClockCheckBytes = 4096;
    bool pastDeadline(std::size_t size) {
        if (!armed_) return false;
        if (timedOut_) return true;
        if (size < kClockCheckBytes && (++allocationsSinceCheck_ & 0xff) != 0) return false;
        if (std::chrono::steady_clock::now() >= deadline_) timedOut_ = true;
        return timedOut_;
    }

    static void* allocate(void* udata, duk_size_t size) {
        auto* self = engine(udata);
        if (size > self->memoryLimit_ - std::min(self->memoryLimit_, self->used_)) return nullptr;
        if (self->pastDeadline(size)) return nullptr;
        auto* block = static_cast<unsigned char*>(std::malloc(kHeader + size));
        if (block == nullptr) return nullptr;
        std::memcpy(block, &size, sizeof size);
        self->used_ += size;
        return block + kHeader;
    }
    static void* reallocate(void* udata, void* pointer, duk_size_t size) {
        if (pointer == nullptr) return allocate(udata, size);
        auto* self = engine(udata);
        auto* block = static_cast<unsigned char*>(pointer) - kHeader;
        std::size_t old;
        std::memcpy(&old, block, sizeof old);
        if (size > old && size - old > self->memoryLimit_ - std::min(self->memoryLimit_, self->used_)) return nullptr;
        if (size > old && self->pastDeadline(size - old)) return nullptr;
        auto* grown = static_cast<unsigned char*>(std::realloc(block, kHeader + size));
        if (grown == nullptr) return nullptr;
        std::memcpy(grown, &size, sizeof size);
        self->used_ = self->used_ - old + size;
        return grown + kHeader;
    }
    static void release(void* udata, void* pointer) {
        if (pointer == nullptr) return;
        auto* block = static_cast<unsigned char*>(pointer) - kHeader;
        std::size_t old;
        std::memcpy(&old, block, sizeof old);
        engine(udata)->used_ -= old;
        std::free(block);
    }

private:
    static Engine* engine(void* udata) { return static_cast<Engine*>(static_cast<js::HeapHooks*>(udata)); }

    JSContext& owner_;
    const std::size_t memoryLimit_;
    std::size_t used_ = 0;
    std::chrono::steady_clock::time_point deadline_{};
    bool armed_ = false;
    bool timedOut_ = false;
    std::uint32_t allocationsSinceCheck_ = 0;
};

Error makeJSError(JSErrorCode code, std::string_view description) {
    return Error::make(kJSErrorDomain, code, description);
}

// JSCall ----------------------------------------------------------------------

Result<Value> JSCall::argument(std::size_t index) const {
    if (index >= count_) return Value();
    return js::JSValueCodec(ctx_, context_.limits_.maxValueDepth).read(static_cast<int>(index));
}

std::string JSCall::argumentText(std::size_t index) const {
    if (index >= count_) return {};
    return safeTextAt(ctx_, static_cast<duk_idx_t>(index));
}

bool JSCall::isFunction(std::size_t index) const {
    return index < count_ && duk_is_function(ctx_, static_cast<duk_idx_t>(index));
}

bool JSCall::isObject(std::size_t index) const {
    return index < count_ && duk_is_object(ctx_, static_cast<duk_idx_t>(index));
}

std::optional<JSFunctionId> JSCall::retainFunction(std::size_t index) {
    if (!isFunction(index)) return std::nullopt;
    return context_.retainAt(ctx_, static_cast<int>(index));
}

std::optional<JSFunctionId> JSCall::retainFunctionProperty(std::size_t index, std::string_view key) {
    if (!isObject(index)) return std::nullopt;
    pushText(ctx_, key);
    duk_get_prop(ctx_, static_cast<duk_idx_t>(index));
    std::optional<JSFunctionId> id;
    if (duk_is_function(ctx_, -1)) id = context_.retainAt(ctx_, -1);
    duk_pop(ctx_);
    return id;
}

// JSContext -------------------------------------------------------------------

std::shared_ptr<JSContext> JSContext::make(JSLimits limits) {
    return std::make_shared<JSContext>(PrivateTag{}, limits);
}

JSContext::JSContext(PrivateTag, JSLimits limits) : limits_(limits) {
    engine_ = std::make_unique<Engine>(*this, limits_.memoryLimitBytes);
    ctx_ = duk_create_heap(&Engine::allocate, &Engine::reallocate, &Engine::release,
                           static_cast<js::HeapHooks*>(engine_.get()), &fatal);
    if (ctx_ == nullptr) {
        closed_ = true;
        return;
    }
    // Built-ins the conversions rely on are kept before any script runs; the
    // engine-specific global (finalizers, garbage collection) goes away.
    duk_safe_call(
        ctx_,
        [](duk_context* ctx, void*) -> duk_ret_t {
            js::JSValueCodec::rememberBuiltins(ctx);
            duk_push_global_object(ctx);
            duk_del_prop_string(ctx, -1, "Duktape");
            return 0;
        },
        nullptr, 0, 1);
    duk_pop(ctx_);
}

JSContext::~JSContext() {
    depth_ = 0;
    finishClose();
}

JSContext& JSContext::of(duk_context* ctx) {
    duk_memory_functions functions;
    duk_get_memory_functions(ctx, &functions);
    return static_cast<Engine*>(static_cast<js::HeapHooks*>(functions.udata))->owner();
}

void JSContext::close() {
    closed_ = true;
    if (depth_ == 0) finishClose();
}

void JSContext::finishClose() {
    closed_ = true;
    if (ctx_ != nullptr) {
        // Finalizers may run while the heap goes away: keep them on the clock.
        engine_->arm(limits_.timeLimitSeconds);
        duk_destroy_heap(ctx_);
        ctx_ = nullptr;
        engine_->disarm();
    }
    auto natives = std::move(natives_);
    natives_.clear();
    retained_ = 0;
}

std::size_t JSContext::memoryInUse() const { return engine_ ? engine_->used() : 0; }

std::size_t JSContext::retainedFunctionCount() const { return retained_; }

namespace {

struct Entry {
    const std::function<Result<Value>(duk_context*)>* body;
    JSContext* self;
    Result<Value> result = Value();
    bool failed = false;
};

}  // namespace

Result<Value> JSContext::run(const Body& body) {
    if (closed_ || ctx_ == nullptr) return makeJSError(JSErrorClosed, "The JavaScript context has been closed.");
    std::shared_ptr<JSContext> keep = weak_from_this().lock();
    if (depth_++ == 0) engine_->arm(limits_.timeLimitSeconds);

    Entry entry{&body, this};
    duk_int_t rc = duk_safe_call(
        ctx_,
        [](duk_context* ctx, void* udata) -> duk_ret_t {
            auto* e = static_cast<Entry*>(udata);
            duk_int_t inner = duk_safe_call(
                ctx,
                [](duk_context* c, void* u) -> duk_ret_t {
                    auto* en = static_cast<Entry*>(u);
                    en->result = (*en->body)(c);
                    return 0;
                },
                e, 0, 1);
            if (inner != DUK_EXEC_SUCCESS) {
                e->failed = true;
                e->result = e->self->errorFromStackTop(ctx, e->self->engine_->timedOut());
            }
            return 0;
        },
        &entry, 0, 1);
    bool timedOut = engine_->timedOut();
    if (ctx_ != nullptr) duk_pop(ctx_);
    if (rc != DUK_EXEC_SUCCESS) {
        entry.result = timedOut ? makeJSError(JSErrorTimedOut, "The script ran past its time limit.")
                                : makeJSError(JSErrorException, "The script failed.");
    }
    if (--depth_ == 0) {
        engine_->disarm();
        if (closed_) finishClose();
    }
    return std::move(entry.result);
}

Error JSContext::errorFromStackTop(duk_context* ctx, bool timedOut) {
    Dictionary info;
    std::string description;
    if (duk_is_error(ctx, -1)) {
        auto property = [&](const char* name, const char* key) {
            duk_get_prop_string(ctx, -1, name);
            if (duk_is_number(ctx, -1)) {
                info.set(key, Value(static_cast<std::int64_t>(duk_get_number(ctx, -1))));
            } else if (duk_is_string(ctx, -1)) {
                info.set(key, Value(textAt(ctx, -1)));
            }
            duk_pop(ctx);
        };
        property("name", kJSErrorNameKey);
        property("message", kJSErrorMessageKey);
        property("fileName", kJSErrorSourceKey);
        property("lineNumber", kJSErrorLineKey);
        property("stack", kJSErrorStackKey);
        description = safeTextAt(ctx, -1);
    } else {
        description = "Uncaught " + safeTextAt(ctx, -1);
        info.set(kJSErrorMessageKey, Value(description));
    }
    if (timedOut) {
        std::ostringstream seconds;
        seconds << limits_.timeLimitSeconds;
        description = "The script ran longer than its limit of " + seconds.str() + " seconds and was stopped (" +
                      description + ").";
    }
    info.set(kLocalizedDescriptionKey, Value(description));
    return Error(kJSErrorDomain, timedOut ? JSErrorTimedOut : JSErrorException, std::move(info));
}

JSFunctionId JSContext::retainAt(duk_context* ctx, int index) {
    duk_idx_t absolute = duk_normalize_index(ctx, index);
    JSFunctionId id = nextId_++;
    pushRetainedTable(ctx);
    duk_dup(ctx, absolute);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(id));
    duk_pop(ctx);
    ++retained_;
    return id;
}

void JSContext::releaseFunction(JSFunctionId function) {
    if (closed_ || ctx_ == nullptr) return;
    (void)run([this, function](duk_context* ctx) -> Result<Value> {
        pushRetainedTable(ctx);
        if (duk_has_prop_index(ctx, -1, static_cast<duk_uarridx_t>(function))) {
            duk_del_prop_index(ctx, -1, static_cast<duk_uarridx_t>(function));
            --retained_;
        }
        duk_pop(ctx);
        return Value();
    });
}

Result<bool> JSContext::pushPathOwner(duk_context* ctx, std::string_view path, bool create, std::string& lastPart) {
    std::vector<std::string> parts = split(path, ".");
    for (const auto& part : parts) {
        if (part.empty())
            return makeJSError(JSErrorBadPath, "The property path \"" + std::string(path) + "\" is not valid.");
    }
    duk_push_global_object(ctx);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        pushText(ctx, parts[i]);
        duk_get_prop(ctx, -2);
        if (!duk_is_object(ctx, -1)) {
            duk_pop(ctx);
            if (!create) {
                duk_pop(ctx);
                return false;
            }
            duk_push_object(ctx);
            pushText(ctx, parts[i]);
            duk_dup(ctx, -2);
            duk_put_prop(ctx, -4);
        }
        duk_remove(ctx, -2);
    }
    lastPart = parts.back();
    return true;
}

void JSContext::pushNativeFunction(duk_context* ctx, NativeFunction function, int argumentCount) {
    std::uint64_t id = nextId_++;
    natives_.emplace(id, std::move(function));
    duk_push_c_function(ctx, &JSContext::nativeTrampoline, argumentCount);
    duk_push_number(ctx, static_cast<double>(id));
    duk_put_prop_string(ctx, -2, kNativeIdKey);
}

duk_ret_t JSContext::nativeTrampoline(duk_context* ctx) {
    JSContext& self = of(ctx);
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, kNativeIdKey);
    auto id = static_cast<std::uint64_t>(duk_get_number(ctx, -1));
    duk_pop_2(ctx);
    auto found = self.natives_.find(id);
    if (found == self.natives_.end())
        return duk_error(ctx, DUK_ERR_TYPE_ERROR, "native function is no longer available");
    NativeFunction function = found->second;  // a copy: closing the context must not free it mid-call

    std::string message;
    {
        JSCall call(self, ctx, static_cast<std::size_t>(duk_get_top(ctx)));
        Result<Value> result = Value();
        try {
            result = function(call);
        } catch (const std::exception& e) {
            result = makeJSError(JSErrorException, e.what());
        }
        if (result) {
            Status pushed = js::JSValueCodec(ctx, self.limits_.maxValueDepth).push(*result);
            if (pushed) return 1;
            message = pushed.error().localizedDescription();
        } else {
            message = result.error().localizedDescription();
        }
    }
    message = js::jsTextFromUtf8(message);
    duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", message.c_str());
    return duk_throw(ctx);
}

Result<Value> JSContext::evaluateScript(std::string_view source, std::string_view sourceName) {
    return run([&](duk_context* ctx) -> Result<Value> {
        runGlobalScript(ctx, source, sourceName);
        return js::JSValueCodec(ctx, limits_.maxValueDepth).read(-1);
    });
}

Result<std::string> JSContext::evaluateScriptAsText(std::string_view source, std::string_view sourceName) {
    std::string text;
    Result<Value> result = run([&](duk_context* ctx) -> Result<Value> {
        runGlobalScript(ctx, source, sourceName);
        if (!duk_is_null_or_undefined(ctx, -1)) {
            duk_to_string(ctx, -1);
            text = textAt(ctx, -1);
        }
        return Value();
    });
    if (!result) return result.error();
    return text;
}

Result<JSFunctionId> JSContext::evaluateFunction(std::string_view source, std::string_view sourceName) {
    JSFunctionId id = 0;
    Result<Value> result = run([&](duk_context* ctx) -> Result<Value> {
        runGlobalScript(ctx, source, sourceName);
        if (!duk_is_function(ctx, -1)) {
            return makeJSError(JSErrorNotCallable, "The script \"" + std::string(sourceName) + "\" gives no function.");
        }
        id = retainAt(ctx, -1);
        return Value();
    });
    if (!result) return result.error();
    return id;
}

Result<Value> JSContext::callFunction(std::string_view path, const Array& arguments) {
    return run([&](duk_context* ctx) -> Result<Value> {
        std::string last;
        Result<bool> owner = pushPathOwner(ctx, path, false, last);
        if (!owner) return owner.error();
        if (*owner) {
            pushText(ctx, last);
            duk_get_prop(ctx, -2);
        }
        if (!*owner || !duk_is_callable(ctx, -1)) {
            return makeJSError(JSErrorNotCallable, "\"" + std::string(path) + "\" is not a function.");
        }
        duk_dup(ctx, -2);
        js::JSValueCodec codec(ctx, limits_.maxValueDepth);
        for (const Value& argument : arguments) {
            if (Status s = codec.push(argument); !s) return s.error();
        }
        duk_call_method(ctx, static_cast<duk_idx_t>(arguments.size()));
        return codec.read(-1);
    });
}

Result<Value> JSContext::callRetainedFunction(JSFunctionId function, const Array& arguments) {
    return run([&](duk_context* ctx) -> Result<Value> {
        pushRetainedTable(ctx);
        duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(function));
        if (!duk_is_callable(ctx, -1)) return makeJSError(JSErrorNotCallable, "The kept function is gone.");
        duk_push_undefined(ctx);
        js::JSValueCodec codec(ctx, limits_.maxValueDepth);
        for (const Value& argument : arguments) {
            if (Status s = codec.push(argument); !s) return s.error();
        }
        duk_call_method(ctx, static_cast<duk_idx_t>(arguments.size()));
        return codec.read(-1);
    });
}

Status JSContext::definePathProperty(std::string_view path, unsigned int flags,
                                     const std::function<Status(duk_context* ctx)>& pushParts) {
    Result<Value> result = run([&](duk_context* ctx) -> Result<Value> {
        std::string last;
        Result<bool> owner = pushPathOwner(ctx, path, true, last);
        if (!owner) return owner.error();
        const duk_idx_t ownerIndex = duk_get_top_index(ctx);
        pushText(ctx, last);
        if (Status s = pushParts(ctx); !s) return s.error();
        duk_def_prop(ctx, ownerIndex, flags);
        return Value();
    });
    if (!result) return result.error();
    return {};
}

Status JSContext::defineFunction(std::string_view path, NativeFunction function) {
    return definePathProperty(
        path,
        DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE,
        [&](duk_context* ctx) -> Status {
            pushNativeFunction(ctx, std::move(function), DUK_VARARGS);
            return {};
        });
}

Status JSContext::defineAccessor(std::string_view path, NativeFunction getter, NativeFunction setter) {
    if (!setter) setter = [](JSCall&) -> Result<Value> { return Value(); };
    return definePathProperty(
        path,
        DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE,
        [&](duk_context* ctx) -> Status {
            pushNativeFunction(ctx, std::move(getter), 0);
            pushNativeFunction(ctx, std::move(setter), 1);
            return {};
        });
}

Status JSContext::setValue(std::string_view path, const Value& value) {
    return definePathProperty(
        path,
        DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE,
        [&](duk_context* ctx) -> Status { return js::JSValueCodec(ctx, limits_.maxValueDepth).push(value); });
}

Result<Value> JSContext::value(std::string_view path) {
    return run([&](duk_context* ctx) -> Result<Value> {
        std::string last;
        Result<bool> owner = pushPathOwner(ctx, path, false, last);
        if (!owner) return owner.error();
        if (!*owner) return Value();
        pushText(ctx, last);
        duk_get_prop(ctx, -2);
        return js::JSValueCodec(ctx, limits_.maxValueDepth).read(-1);
    });
}

}  // namespace plat

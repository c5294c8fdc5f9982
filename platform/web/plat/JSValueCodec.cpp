#include "plat/JSValueCodec.h"

#include <cmath>
#include <cstring>

#include "duktape.h"
#include "plat/Date.h"
#include "plat/JSError.h"
#include "plat/JSText.h"

namespace plat::js {

namespace {

constexpr const char* kDateConstructorKey = DUK_HIDDEN_SYMBOL("DateConstructor");
constexpr const char* kDateGetTimeKey = DUK_HIDDEN_SYMBOL("DateGetTime");
constexpr double kMaxSafeInteger = 9007199254740992.0;  // 2^53

constexpr duk_uint_t kPlainDataProperty =
    DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE;

Value numberValue(double d) {
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= kMaxSafeInteger && !(d == 0 && std::signbit(d))) {
        return Value(static_cast<std::int64_t>(d));
    }
    return Value(d);
}

std::string readText(duk_context* ctx, duk_idx_t index) {
    duk_size_t length = 0;
    const char* bytes = duk_get_lstring(ctx, index, &length);
    return bytes ? utf8FromJSText(std::string_view(bytes, length)) : std::string();
}

bool pushStashed(duk_context* ctx, const char* key) {
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, key);
    duk_remove(ctx, -2);
    return !duk_is_undefined(ctx, -1);
}

}  // namespace

void JSValueCodec::rememberBuiltins(duk_hthread* ctx) {
    duk_push_heap_stash(ctx);
    duk_get_global_string(ctx, "Date");
    duk_get_prop_string(ctx, -1, "prototype");
    duk_get_prop_string(ctx, -1, "getTime");
    duk_put_prop_string(ctx, -4, kDateGetTimeKey);
    duk_pop(ctx);  // prototype
    duk_put_prop_string(ctx, -2, kDateConstructorKey);
    duk_pop(ctx);  // stash
}

Error JSValueCodec::tooDeep() const {
    return makeJSError(JSErrorUnconvertible,
                       "The value nests deeper than " + std::to_string(maxDepth_) + " levels (or refers to itself).");
}

Status JSValueCodec::push(const Value& value) { return push(value, 0); }

Status JSValueCodec::push(const Value& value, int depth) {
    duk_context* ctx = ctx_;
    duk_require_stack(ctx, 4);
    switch (value.kind()) {
        case Value::Kind::Nil:
        case Value::Kind::Object: duk_push_undefined(ctx); return {};
        case Value::Kind::Null: duk_push_null(ctx); return {};
        case Value::Kind::Bool: duk_push_boolean(ctx, value.asBool() ? 1 : 0); return {};
        case Value::Kind::Integer:
        case Value::Kind::Double: duk_push_number(ctx, value.asDouble()); return {};
        case Value::Kind::String: {
            std::string text = jsTextFromUtf8(value.stringView());
            duk_push_lstring(ctx, text.data(), text.size());
            return {};
        }
        case Value::Kind::Data: {
            const Data* data = value.getData();
            void* bytes = duk_push_fixed_buffer(ctx, data->size());
            if (!data->empty()) std::memcpy(bytes, data->data(), data->size());
            duk_push_buffer_object(ctx, -1, 0, data->size(), DUK_BUFOBJ_UINT8ARRAY);
            duk_remove(ctx, -2);
            return {};
        }
        case Value::Kind::Date:
            pushStashed(ctx, kDateConstructorKey);
            duk_push_number(ctx, value.getDate()->timeIntervalSince1970() * 1000.0);
            duk_new(ctx, 1);
            return {};
        case Value::Kind::Array: {
            if (depth >= maxDepth_) return tooDeep();
            duk_push_array(ctx);
            duk_uarridx_t i = 0;
            for (const Value& item : *value.getArray()) {
                duk_push_uint(ctx, i++);
                if (Status s = push(item.isNil() ? Value::null() : item, depth + 1); !s) {
                    duk_pop_2(ctx);
                    return s;
                }
                duk_def_prop(ctx, -3, kPlainDataProperty);
            }
            return {};
        }
        case Value::Kind::Dictionary: {
            if (depth >= maxDepth_) return tooDeep();
            duk_push_object(ctx);
            for (const auto& [key, item] : *value.getDictionary()) {
                if (item.isObject()) continue;
                std::string name = jsTextFromUtf8(key);
                duk_push_lstring(ctx, name.data(), name.size());
                if (Status s = push(item, depth + 1); !s) {
                    duk_pop_2(ctx);
                    return s;
                }
                duk_def_prop(ctx, -3, kPlainDataProperty);
            }
            return {};
        }
    }
    duk_push_undefined(ctx);
    return {};
}

Result<Value> JSValueCodec::read(int index) { return read(duk_normalize_index(ctx_, index), 0); }

Result<Value> JSValueCodec::read(int index, int depth) {
    duk_context* ctx = ctx_;
    switch (duk_get_type(ctx, index)) {
        case DUK_TYPE_NULL: return Value::null();
        case DUK_TYPE_BOOLEAN: return Value(duk_get_boolean(ctx, index) != 0);
        case DUK_TYPE_NUMBER: return numberValue(duk_get_number(ctx, index));
        case DUK_TYPE_STRING:
            if (duk_is_symbol(ctx, index)) return Value();
            return Value(readText(ctx, index));
        case DUK_TYPE_BUFFER: {
            duk_size_t size = 0;
            auto* bytes = static_cast<const std::uint8_t*>(duk_get_buffer(ctx, index, &size));
            return Value(Data(bytes, bytes + size));
        }
        case DUK_TYPE_OBJECT: return readObject(index, depth);
        default:  // none, undefined, pointer, lightfunc
            return Value();
    }
}

Result<Value> JSValueCodec::readObject(int index, int depth) {
    duk_context* ctx = ctx_;
    if (duk_is_function(ctx, index)) return Value();
    if (duk_is_buffer_data(ctx, index)) {
        duk_size_t size = 0;
        auto* bytes = static_cast<const std::uint8_t*>(duk_get_buffer_data(ctx, index, &size));
        if (bytes == nullptr) return Value(Data());
        return Value(Data(bytes, bytes + size));
    }
    duk_require_stack(ctx, 4);
    if (pushStashed(ctx, kDateConstructorKey) && duk_instanceof(ctx, index, -1)) {
        duk_pop(ctx);
        pushStashed(ctx, kDateGetTimeKey);
        duk_dup(ctx, index);
        duk_call_method(ctx, 0);
        double ms = duk_get_number(ctx, -1);
        duk_pop(ctx);
        return Value(Date(ms / 1000.0));
    }
    duk_pop(ctx);
    if (depth >= maxDepth_) return tooDeep();

    if (duk_is_array(ctx, index)) {
        Array items;
        duk_size_t length = duk_get_length(ctx, index);
        items.reserve(length);
        for (duk_size_t i = 0; i < length; ++i) {
            duk_get_prop_index(ctx, index, static_cast<duk_uarridx_t>(i));
            Result<Value> item = read(duk_get_top_index(ctx), depth + 1);
            duk_pop(ctx);
            if (!item) return item.error();
            items.push_back(item->isNil() ? Value::null() : std::move(*item));
        }
        return Value(std::move(items));
    }

    std::vector<Dictionary::Entry> entries;
    duk_enum(ctx, index, DUK_ENUM_OWN_PROPERTIES_ONLY);
    while (duk_next(ctx, -1, 1)) {
        Result<Value> item = read(duk_get_top_index(ctx), depth + 1);
        if (!item) {
            duk_pop_3(ctx);
            return item.error();
        }
        if (!item->isNil()) entries.emplace_back(readText(ctx, -2), std::move(*item));
        duk_pop_2(ctx);
    }
    duk_pop(ctx);  // enumerator
    return Value(Dictionary::fromEntries(std::move(entries)));
}

}  // namespace plat::js

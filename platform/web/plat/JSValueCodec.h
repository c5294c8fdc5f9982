#pragma once
// Converts between plat::Value and values on a duktape value stack. Used by
// JSContext inside its protected calls; every string goes through JSText.
//
// Value to JavaScript: Nil -> undefined, Null -> null, Bool -> boolean,
// Integer and Double -> number (integers beyond 2^53 round to the nearest
// double), String -> string, Data -> Uint8Array, Date -> Date, Array ->
// array, Dictionary -> plain object whose entries are defined as own
// properties (so keys such as "__proto__" stay plain keys and no setter of
// the page runs), Object -> undefined (native objects never reach a page).
//
// JavaScript to Value: undefined -> Nil, null -> Null, boolean -> Bool, a
// number with an integral value within +-2^53 (but not -0) -> Integer, other
// numbers (fractions, -0, NaN, infinities) -> Double, string -> String,
// buffers and typed arrays -> Data, Date -> Date, array -> Array (holes,
// undefined and functions become Null, keeping indices), other objects ->
// Dictionary of their own enumerable string-keyed properties (undefined,
// functions and symbols are left out), functions and symbols -> Nil.
//
// Nesting deeper than `maxDepth` fails (this also stops cyclic objects).

#include <string>

#include "plat/Error.h"
#include "plat/Value.h"

struct duk_hthread;

namespace plat::js {

class JSValueCodec {
public:
    JSValueCodec(duk_hthread* ctx, int maxDepth) : ctx_(ctx), maxDepth_(maxDepth) {}

    /// Pushes one value; fails (pushing nothing) on nesting beyond the limit.
    Status push(const Value& value);

    /// Reads the value at `index` (which may be negative) without popping it.
    Result<Value> read(int index);

    /// Stores the engine's own Date constructor and getTime under the heap
    /// stash, before any page script could replace them. Once per heap.
    static void rememberBuiltins(duk_hthread* ctx);

private:
    Status push(const Value& value, int depth);
    Result<Value> read(int index, int depth);
    Result<Value> readObject(int index, int depth);
    Error tooDeep() const;

    duk_hthread* ctx_;
    int maxDepth_;
};

}  // namespace plat::js

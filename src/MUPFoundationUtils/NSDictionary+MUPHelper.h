#pragma once

#include <string_view>

#include "plat/Value.h"

// Null-safe reads of dictionaries.

// True when the key has a value (null counts as a value).
bool mup_containObject(const plat::Dictionary& dictionary, std::string_view key);

// The value; a null value gives Nil and one error record naming the
// dictionary, the key and the calling function.
plat::Value mup_safeObjectForKey(const plat::Dictionary& dictionary, std::string_view key);
// The safe value, or `fallback` when there is none.
plat::Value mup_safeObjectForKey(const plat::Dictionary& dictionary, std::string_view key, const plat::Value& fallback);

// A number as it is; a text read by a decimal number formatter of the current
// locale (Nil when it does not read); anything else Nil.
plat::Value mup_safeNumberObjectForKey(const plat::Dictionary& dictionary, std::string_view key);
// A text as it is; a number as its text; anything else Nil.
plat::Value mup_safeStringObjectForKey(const plat::Dictionary& dictionary, std::string_view key);

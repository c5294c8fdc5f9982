#pragma once

#include <cstdint>

#include "plat/Value.h"

// How providers and cursors turn a stored value into a number: its
// single-precision float value (widened), its integer value and its
// long-long value; nothing gives 0.
inline double wfmFloatValue(const plat::Value& value) {
    return static_cast<double>(static_cast<float>(value.asDouble()));
}
inline std::int64_t wfmIntegerValue(const plat::Value& value) { return value.asInt(); }

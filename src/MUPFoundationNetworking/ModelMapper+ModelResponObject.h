#pragma once
// Mapping JSON that callers obtained in other ways to model objects.

#include <string>

#include "plat/Error.h"
#include "plat/ModelMapper.h"
#include "plat/Value.h"

/// A model of `modelClass` for a JSON dictionary, a list of models for a
/// JSON list, and Nil for anything else, with an error of the mapper's domain
/// (code 3, "Invalid JSON Object", failure reason "<class> could not be
/// created because an invalid JSON Object was provided: <kind>").
plat::Value modelOfClass(const std::string& modelClass, const plat::Value& JSONObject, plat::Error* error);

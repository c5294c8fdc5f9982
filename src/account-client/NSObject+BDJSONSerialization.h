#pragma once
// Conversions between objects, JSON data and JSON text, recording failures in a
// BDError list (a null list records nothing) under the JSON error class.
//
// By kind of the receiver:
// - dictionary and array: dataValue (compact UTF-8 JSON: no indentation, no line
//   breaks) and stringValue (the same as text); a writing failure records
//   "BDJSONErrorParse";
// - string and data: JSONObject and JSONArray read the JSON (UTF-8) with mutable
//   containers; no result (a top-level scalar included) records "BDJSONErrorParse";
//   a result of the other container kind records "BDJSONErrorIncorrectType" and
//   is still answered;
// - any other combination records "BDJSONErrorIncorrectType" and answers Nil.

#include "account-client/BDError.h"
#include "plat/Data.h"
#include "plat/Value.h"

inline constexpr const char* kBDJSONErrorIncorrectType = "BDJSONErrorIncorrectType";
inline constexpr const char* kBDJSONErrorParse = "BDJSONErrorParse";

/// The JSON bytes of a dictionary or array (Data value), or Nil.
plat::Value dataValue(const plat::Value& object, BDError* error,
                      const BDErrorClasses& classes = BDErrorClasses::standard());
/// The JSON text of a dictionary or array (String value), or Nil.
plat::Value stringValue(const plat::Value& object, BDError* error,
                        const BDErrorClasses& classes = BDErrorClasses::standard());
/// The container a JSON string or data holds, or Nil.
plat::Value JSONObject(const plat::Value& object, BDError* error,
                       const BDErrorClasses& classes = BDErrorClasses::standard());
plat::Value JSONArray(const plat::Value& object, BDError* error,
                      const BDErrorClasses& classes = BDErrorClasses::standard());

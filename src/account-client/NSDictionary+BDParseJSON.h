#pragma once
// Typed reads from decoded JSON dictionaries by key path ("a.b": each key looked
// up in the dictionary reached so far). A failed read records
// "BDJSONErrorIncorrectType" once (populateError) and answers Nil.
//
// Casts: a text where a dictionary or array is expected is parsed (a text that
// holds the other container kind answers that kind as parsed); a dictionary or
// array where a text is expected answers its compact JSON text.
//
// Decimal numbers are doubles here; their text is parsed whole with "." as the
// decimal separator (trailing characters make it no number).

#include <string_view>
#include <vector>

#include "account-client/BDError.h"
#include "plat/Value.h"

/// The platform types a read may expect.
enum class BDExpectedType { String, Number, DecimalNumber, Dictionary, Array, Other };

plat::Value booleanNumberValueForKeyPath(const plat::Value& dictionary, std::string_view keyPath, BDError* error,
                                         const BDErrorClasses& classes = BDErrorClasses::standard());
plat::Value stringValueForKeyPath(const plat::Value& dictionary, std::string_view keyPath, BDError* error,
                                  const BDErrorClasses& classes = BDErrorClasses::standard());
plat::Value safeDecimalNumberValueForKeyPath(const plat::Value& dictionary, std::string_view keyPath, BDError* error,
                                             const BDErrorClasses& classes = BDErrorClasses::standard());
plat::Value decimalNumberValueForKeyPath(const plat::Value& dictionary, std::string_view keyPath, BDError* error,
                                         const BDErrorClasses& classes = BDErrorClasses::standard());
plat::Value arrayValueForKeyPath(const plat::Value& dictionary, std::string_view keyPath, BDError* error,
                                 const BDErrorClasses& classes = BDErrorClasses::standard());
plat::Value dictionaryValueForKeyPath(const plat::Value& dictionary, std::string_view keyPath, BDError* error,
                                      const BDErrorClasses& classes = BDErrorClasses::standard());
plat::Value valueForKeyPath(const plat::Value& dictionary, std::string_view keyPath, BDExpectedType expectedType);
plat::Value castValue(const plat::Value& value, BDExpectedType expectedType);
plat::Value valueForKeyPath(const plat::Value& dictionary, std::string_view keyPath,
                            const std::vector<BDExpectedType>& expectedTypes);
plat::Value normalizedValueForKeyPath(const plat::Value& dictionary, std::string_view keyPath,
                                      BDExpectedType expectedType, BDError* error,
                                      const BDErrorClasses& classes = BDErrorClasses::standard());
/// Logs the unexpected type of `keyPath`, records "BDJSONErrorIncorrectType" and answers yes.
bool populateError(BDError* error, std::string_view keyPath, const BDErrorClasses& classes = BDErrorClasses::standard(),
                   const char* function = __builtin_FUNCTION(), int line = __builtin_LINE());

#pragma once
// Conversions and dictionary-to-entity mapping of the e-learning base.
//
// Classes are named in the class registry; a class declares its properties
// (declareProperty / Builder::declared) with attribute texts: "T@\"NSString\"",
// "T@\"NSNumber\"", "T@\"NSDate\"", "T@\"NSArray\"", "T@\"NSDictionary\"",
// "T@\"<Class>\"" for an entity, "Tq" for a scalar, "T@" for an untyped object.
// Class operations the mapping asks of a class ("initFromDictionary:",
// "fromDictionary:", "convertPropertyClassFor_<name>") are registry methods of
// that class, asked of a fresh instance; they are inherited.
//
// Thread safety: every function may be called from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plat/Value.h"

/// Property type codes of getAttrType.
enum ZvAttrType : std::uint64_t {
    ZvAttrTypeSkip = 0,
    ZvAttrTypeObject = 1,
    ZvAttrTypeNumber = 2,
    ZvAttrTypeString = 3,
    ZvAttrTypeArray = 4,
    ZvAttrTypeDictionary = 5,
    ZvAttrTypeDate = 6,
};

/// A number: numbers stay; an integral text becomes a 64-bit integer, any
/// other text its single-precision reading; a date its seconds since 1970;
/// null the integer 0; anything else Nil.
plat::Value asNSNumber(const plat::Value& value);
/// A string: numbers and dates by their description, data as UTF-8 (else
/// ASCII), null and Nil give Nil.
plat::Value asNSString(const plat::Value& value);
/// A date: numbers as seconds since 1970 GMT, texts by the four forms (GMT),
/// other kinds 1 January 1970.
plat::Value asNSDate(const plat::Value& value);

/// The class name between the quotes after "T@", or nothing.
std::optional<std::string> classNameOf(const char* attributes);
std::uint64_t getAttrType(const char* attributes);

/// A new instance of the registered class mapped from `dict`; Nil when the
/// class cannot be made.
plat::Value objectFormDictionaryWithClass(const plat::Dictionary& dict, std::string_view className);

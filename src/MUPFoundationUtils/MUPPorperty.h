#pragma once

#include <optional>
#include <string>
#include <string_view>

// Kinds of declared properties, read from a property's attribute text ("T",
// a type code, then further attributes separated by ","; an object type is
// "@" followed by its class name in double quotes: T@"NSString",C,N).
enum MUPPropertyKind : int {
    MUPPropertyKindInt = 0,           // "i", "I"
    MUPPropertyKindShort = 2,         // "s", "S"
    MUPPropertyKindLong = 3,          // "l", "L", "q", "Q"
    MUPPropertyKindFloat = 5,         // "f"
    MUPPropertyKindDouble = 6,        // "d"
    MUPPropertyKindString = 7,        // @"NSString"
    MUPPropertyKindDate = 10,         // @"NSDate"
    MUPPropertyKindNumber = 11,       // @"NSNumber"
    MUPPropertyKindObject = 12,       // any other named class
    MUPPropertyKindArray = 13,        // @"NSArray"
    MUPPropertyKindDictionary = 14,   // @"NSDictionary"
    MUPPropertyKindUnsupported = 18,  // BOOL, char, id without a class, anything else
};

// Stored kinds: how the object store writes a property (each with its column type).
enum MUPStoredKind : int {
    MUPStoredKindDate = 10,        // TEXT, the date's text form
    MUPStoredKindNumber = 11,      // INTEGER
    MUPStoredKindReference = 12,   // TEXT, reference JSON
    MUPStoredKindArray = 13,       // TEXT, array JSON
    MUPStoredKindDictionary = 14,  // TEXT, JSON of the dictionary
    MUPStoredKindReal = 15,        // REAL
    MUPStoredKindInteger = 16,     // INTEGER
    MUPStoredKindText = 17,        // TEXT
};

// Reads property attribute texts. Stateless; thread safe.
class MUPPorperty {
public:
    MUPPorperty() = delete;

    // The class names compared are exact: "NSMutableArray" is an object
    // (kind 12), not an array. Class names longer than kMaxClassNameLength
    // are not read (kind 18).
    static int typeOfProperty(std::string_view attributes);
    // The class name of an object type, none for anything else.
    static std::optional<std::string> classNameOfProperty(std::string_view attributes);

    static constexpr std::size_t kMaxClassNameLength = 127;
};

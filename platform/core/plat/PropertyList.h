#pragma once

#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/Value.h"

#include <string>
#include <string_view>

namespace plat {

enum class PropertyListFormat {
    XML,     ///< "<?xml ...><plist version="1.0">...</plist>"
    Binary,  ///< "bplist00..."
};

/// Property lists to and from Value.
///
/// Reading takes XML property lists (plist 1.0; libxml2, no network, no
/// external entities) and binary ones ("bplist00"), telling which through
/// `format`. Elements map to kinds: dict → Dictionary, array → Array,
/// string → String, integer → Integer (a value above INT64_MAX up to
/// 2^64-1 becomes the nearest Double), real → Double, true/false → Bool,
/// date → Date, data → Data. In binary lists a null object becomes Null and
/// a keyed-archiver UID n becomes the dictionary {"CF$UID": n}. Anything
/// else — malformed XML, an unknown element, a dict key without a value, an
/// integer that does not parse, a bad date or Base64 text, a reference out
/// of range or a cycle in a binary list — gives an Error of the Cocoa domain,
/// code 3840, naming the problem (and the line for XML).
///
/// Writing produces the XML form the phone platform writes: the XML
/// declaration, the plist 1.0 DOCTYPE, one element per line indented with
/// tabs, dictionary keys in sorted order, dates as ISO 8601 UTC with whole
/// seconds ("2024-01-02T03:04:05Z"), data as Base64, reals in the shortest
/// form that reads back the same ("nan", "+infinity" and "-infinity" for the
/// special values). Nil, Null and Object values, and strings that are not
/// valid UTF-8 or hold control characters XML cannot carry, are refused with
/// an Error of the Cocoa domain, code 3852. A carriage return is written as
/// "&#13;" so it survives XML line-end normalisation.
///
/// Thread safety: all functions may be called from any thread.
class PropertyList {
public:
    PropertyList() = delete;

    static Result<Value> read(std::string_view bytes, PropertyListFormat* format = nullptr);
    static Result<Value> read(const Data& data, PropertyListFormat* format = nullptr);
    static Result<std::string> writeXML(const Value& value);
    /// True when `writeXML` would succeed.
    static bool isValidPropertyList(const Value& value);
};

}  // namespace plat

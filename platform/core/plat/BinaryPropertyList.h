#pragma once

// Internal to PropertyList: the reader of binary property lists.

#include "plat/Error.h"
#include "plat/Value.h"

#include <string>
#include <string_view>

namespace plat {

/// Reads the binary property list form ("bplist00"): a header, the objects,
/// a table of object offsets and a 32-byte trailer giving the sizes of
/// offsets and object references, the object count, the top object and the
/// table's offset. Every offset, reference and length is checked against the
/// input; shared objects are decoded once; a cycle is an error.
/// Deepest nesting of arrays and dictionaries read or written, in both forms: within what the XML parser
/// takes (256 elements, the <plist> root included), so whatever is read can be written and read back.
inline constexpr int kPropertyListMaxDepth = 200;

class BinaryPropertyListReader {
public:
    static Result<Value> read(std::string_view bytes);
};

/// The Error of a property list that cannot be read (Cocoa domain, code 3840).
Error propertyListReadError(const std::string& problem);

}  // namespace plat

#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "plat/Error.h"

namespace plat {

/// Reader of string tables (`.strings` files):
///
///     /* A comment */
///     "greeting" = "Hello, \"%@\"\n";   // another comment
///     plain_key = plain-value;
///     "only key";                         // the value is the key itself
///
/// Text may be UTF-8 (with or without a byte-order mark) or UTF-16 with a
/// byte-order mark. Quoted strings take the escapes of C (\n, \t, \", \\ and
/// the others), octal \ooo, and \Uhhhh / \uhhhh (UTF-16 units; surrogate
/// pairs are joined). A later entry with the same key replaces the earlier one. A table
/// written as an XML property list (a dictionary of strings) is read too.
///
/// Stateless and thread safe.
class StringsFile {
public:
    using Table = std::map<std::string, std::string, std::less<>>;

    StringsFile() = delete;

    /// Parses the bytes of a table. Errors name the line of the fault.
    static Result<Table> parse(std::string_view bytes);

    /// Reads and parses the file at `path`.
    static Result<Table> load(const std::string& path);
};

}  // namespace plat

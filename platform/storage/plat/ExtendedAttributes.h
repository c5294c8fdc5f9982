#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plat/Data.h"
#include "plat/Error.h"

namespace plat {

/// Extended attributes of files, in the "user." namespace: callers name an
/// attribute without the prefix ("com.app.backup"), stored as
/// "user.com.app.backup". Symbolic links are followed.
///
/// A file system without user attributes answers the POSIX error ENOTSUP
/// with a description that says so. Stateless and thread safe.
class ExtendedAttributes {
public:
    ExtendedAttributes() = delete;

    static Result<Data> get(const std::string& path, std::string_view name);
    static Result<void> set(const std::string& path, std::string_view name, const Data& value);
    static Result<void> remove(const std::string& path, std::string_view name);

    /// The names of the item's user attributes (without the prefix), sorted.
    static Result<std::vector<std::string>> list(const std::string& path);
};

}  // namespace plat

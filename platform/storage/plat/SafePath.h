#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "plat/Error.h"

namespace plat {

/// The one place where file names and paths built from outside text
/// (server answers, message bodies, page parameters) are checked.
///
/// - A safe file name is one path component: not empty, not "." or "..",
///   without NUL, "/", "\" or other control characters, at most `maxBytes`
///   bytes long.
/// - A safe join puts a relative path below a root folder: it refuses
///   absolute paths, ".." components, NUL and "\", resolves symbolic links
///   (dangling ones too) and refuses any result that leaves the root.
///
/// Stateless and thread safe. The checks of `join` and `isWithin` look at the
/// file system as it is at the time of the call.
class SafePath {
public:
    static constexpr std::size_t kMaxFileNameBytes = 255;

    SafePath() = delete;

    static bool isSafeFileName(std::string_view name, std::size_t maxBytes = kMaxFileNameBytes);

    /// Exactly 32 hexadecimal digits (an MD5 digest used as a name).
    static bool isDigestName(std::string_view name);

    /// 1 to 10 ASCII letters or digits, without the dot.
    static bool isSafeExtension(std::string_view extension);

    /// `root` joined with `relative` (normalised: empty and "." components
    /// dropped), or an error when the result would not stay inside `root`.
    /// An empty `relative` gives the root itself. The root is not required to
    /// exist; the answer keeps the root as given (made absolute).
    static Result<std::string> join(std::string_view root, std::string_view relative);

    /// True when `path` (absolute) resolves to `root` itself or to something
    /// below it, symbolic links followed.
    static bool isWithin(std::string_view root, std::string_view path);
};

}  // namespace plat

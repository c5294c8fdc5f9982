#pragma once

#include "plat/URLComponents.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

/// An immutable URL (RFC 3986).
///
/// `URLWithString` is strict: text with a blank, a non-ASCII character, a
/// character not allowed in its part ("<", ">", "\"", "{", "}", "|", "\\", "^",
/// "`", a second "#", brackets outside an IP-literal host), a malformed "%"
/// escape or a bad port gives none; callers percent-encode first
/// (`stringByAddingPercentEncoding`). The text is kept as given:
/// `absoluteString()` of an absolute URL is the text itself.
///
/// A URL made relative to a base keeps its own text (`relativeString()`) and
/// the base (`baseURL()`); every getter answers for the resolved URL
/// (RFC 3986 section 5), as does `absoluteString()`.
///
/// Getters: `scheme()`, `query()` and `fragment()` are as written
/// (percent-encoded); `user()`, `password()`, `host()` and `path()` are decoded.
/// `host()` drops the brackets of an IP literal and is none when empty.
/// `path()` drops a trailing "/" (except for the root "/").
///
/// Thread safety: a URL is a value; const use from many threads is safe.
class URL {
public:
    /// None for text that is not a valid URL (see above) or the empty text.
    static std::optional<URL> URLWithString(std::string_view text);
    /// `text` read relative to `base`; the empty text means the base itself
    /// (without its fragment).
    static std::optional<URL> URLWithString(std::string_view text, const URL& base);
    /// A "file" URL for a local path; a relative path is taken from the
    /// current working folder. The URL ends in "/" when the path names an
    /// existing folder.
    static URL fileURLWithPath(std::string_view path);
    /// As above, ending in "/" exactly when `isDirectory` is true.
    static URL fileURLWithPath(std::string_view path, bool isDirectory);

    const std::string& absoluteString() const { return absolute_; }
    /// The text this URL was made from (relative to `baseURL()` when there is one).
    const std::string& relativeString() const { return relative_; }
    const std::shared_ptr<const URL>& baseURL() const { return base_; }
    /// This URL without its base (the resolved form).
    URL absoluteURL() const;

    std::optional<std::string> scheme() const { return parts_.scheme(); }
    std::optional<std::string> user() const { return parts_.user(); }
    std::optional<std::string> password() const { return parts_.password(); }
    std::optional<std::string> host() const;
    std::optional<int> port() const { return parts_.port(); }
    std::string path() const;
    std::optional<std::string> query() const { return parts_.percentEncodedQuery(); }
    std::optional<std::string> fragment() const { return parts_.percentEncodedFragment(); }
    /// The parts of the resolved URL.
    const URLComponents& components() const { return parts_; }

    /// "/" first for an absolute path, then each decoded segment:
    /// "/a/b/" gives {"/", "a", "b"}.
    std::vector<std::string> pathComponents() const;
    /// The last decoded segment ("b" for "/a/b/"), "/" for the root, empty for no path.
    std::string lastPathComponent() const;
    /// The text after the last "." of the last path component; empty when
    /// there is none or the dot starts the component (".profile").
    std::string pathExtension() const;
    /// True when the path ends in "/".
    bool hasDirectoryPath() const;
    /// True for the scheme "file" (any case).
    bool isFileURL() const;

    /// Appends one or more segments (a "/" in `component` separates them);
    /// each is percent-encoded for a path. For a file URL the result ends in
    /// "/" when it names an existing folder. Query and fragment are kept.
    URL URLByAppendingPathComponent(std::string_view component) const;
    URL URLByAppendingPathComponent(std::string_view component, bool isDirectory) const;
    /// "http://h/a/b" and "http://h/a/b/" give "http://h/a/"; the root stays the root.
    URL URLByDeletingLastPathComponent() const;
    URL URLByAppendingPathExtension(std::string_view extension) const;
    URL URLByDeletingPathExtension() const;
    /// The URL with "." and ".." segments removed from its path.
    URL standardizedURL() const;

    std::string description() const { return absolute_; }

    friend bool operator==(const URL& a, const URL& b) { return a.absolute_ == b.absolute_; }

private:
    URL() = default;
    static URL fromParts(URLComponents parts);
    URL withPath(std::string encodedPath) const;

    std::string absolute_;
    std::string relative_;
    std::shared_ptr<const URL> base_;
    URLComponents parts_;
};

}  // namespace plat

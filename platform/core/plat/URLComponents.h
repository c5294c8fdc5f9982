#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class URL;

/// One name/value pair of a URL's query. A pair written without "=" has no
/// value ("?flag" gives {"flag", none}); "?flag=" gives an empty value.
struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;

    friend bool operator==(const URLQueryItem&, const URLQueryItem&) = default;
};

/// The parts of a URL (RFC 3986), readable and settable one by one.
///
/// Every part is kept percent-encoded. The plain getters decode (user,
/// password, host, path, query, fragment); the plain setters encode with the
/// matching `URLCharacterSet`. The `percentEncoded...` setters take text that is
/// already encoded and refuse (answer false, change nothing) text holding a
/// character that is not allowed in that part.
///
/// An absent part (none) differs from an empty one: "http://h/?" has an empty
/// query, "http://h/" none. The host is present (possibly empty) whenever the
/// text has an authority ("//"), so "file:///tmp" has the empty host.
///
/// Query items decode each name and value; "+" stays "+" (it is not a blank).
/// Setting items encodes each with the query-allowed set, and in addition "&",
/// "=" and "+" in names and "&" and "+" in values, so every item reads back as
/// it was set.
class URLComponents {
public:
    URLComponents() = default;

    /// Parses `text` strictly. None for text with a blank, a non-ASCII byte, a
    /// character not allowed where it stands, a malformed "%" escape, a port
    /// that is not a number up to 65535. The empty text gives empty parts.
    static std::optional<URLComponents> componentsWithString(std::string_view text);
    static URLComponents componentsWithURL(const URL& url);

    const std::optional<std::string>& scheme() const { return scheme_; }
    std::optional<std::string> user() const;
    std::optional<std::string> password() const;
    std::optional<std::string> host() const;
    std::optional<int> port() const { return port_; }
    std::string path() const;
    std::optional<std::string> query() const;
    std::optional<std::string> fragment() const;

    const std::optional<std::string>& percentEncodedUser() const { return user_; }
    const std::optional<std::string>& percentEncodedPassword() const { return password_; }
    const std::optional<std::string>& percentEncodedHost() const { return host_; }
    const std::string& percentEncodedPath() const { return path_; }
    const std::optional<std::string>& percentEncodedQuery() const { return query_; }
    const std::optional<std::string>& percentEncodedFragment() const { return fragment_; }

    /// False (nothing changed) for a scheme that is not a letter followed by
    /// letters, digits, "+", "-" or ".".
    bool setScheme(std::optional<std::string_view> scheme);
    void setUser(std::optional<std::string_view> user);
    void setPassword(std::optional<std::string_view> password);
    /// A host in square brackets is kept as an IP literal; others are encoded.
    void setHost(std::optional<std::string_view> host);
    /// False (nothing changed) for a negative port or one above 65535.
    bool setPort(std::optional<int> port);
    void setPath(std::string_view path);
    void setQuery(std::optional<std::string_view> query);
    void setFragment(std::optional<std::string_view> fragment);

    bool setPercentEncodedUser(std::optional<std::string_view> user);
    bool setPercentEncodedPassword(std::optional<std::string_view> password);
    bool setPercentEncodedHost(std::optional<std::string_view> host);
    bool setPercentEncodedPath(std::string_view path);
    bool setPercentEncodedQuery(std::optional<std::string_view> query);
    bool setPercentEncodedFragment(std::optional<std::string_view> fragment);

    std::optional<std::vector<URLQueryItem>> queryItems() const;
    void setQueryItems(const std::optional<std::vector<URLQueryItem>>& items);
    /// The items as written (still percent-encoded).
    std::optional<std::vector<URLQueryItem>> percentEncodedQueryItems() const;

    /// True when the URL has an authority part ("//" after the scheme).
    bool hasAuthority() const { return host_ || user_ || password_ || port_; }

    /// The URL text of the parts; none when they cannot form one (an
    /// authority with a path that does not start with "/", or no authority
    /// and a path starting with "//").
    std::optional<std::string> string() const;
    std::optional<URL> url() const;
    /// The URL of these parts read relative to `base`.
    std::optional<URL> urlRelativeTo(const URL& base) const;

    friend bool operator==(const URLComponents&, const URLComponents&) = default;

private:
    std::optional<std::string> scheme_;
    std::optional<std::string> user_;
    std::optional<std::string> password_;
    std::optional<std::string> host_;
    std::optional<int> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

}  // namespace plat

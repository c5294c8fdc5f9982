#pragma once
// The origin of a web page: scheme, host and port, parsed from its address.
// Two pages share an origin exactly when all three are equal; hosts compare
// without case and an omitted port counts as the scheme's default (80 for
// http, 443 for https), so "HTTP://Example.test" and
// "http://example.test:80/x" are one origin. Text prefixes never decide.
//
// Every "file" address has the origin "file://" (which page of the disk it
// is, is for a trust policy to judge by its path). Addresses that cannot be
// parsed, and other schemes without a host, give an opaque origin, which equals no origin (not even another
// opaque one). A value type.

#include <string>
#include <string_view>

namespace plat {

class PageOrigin {
public:
    /// An opaque origin.
    PageOrigin() = default;
    static PageOrigin fromURL(std::string_view url);

    bool isOpaque() const { return scheme_.empty(); }
    /// Lower-cased; empty for an opaque origin.
    const std::string& scheme() const { return scheme_; }
    /// Lower-cased, IPv6 literals without brackets; empty for file and opaque origins.
    const std::string& host() const { return host_; }
    /// The explicit port or the scheme's default; -1 when there is neither.
    int port() const { return port_; }

    /// "https://host:port" (the port only when it is not the default),
    /// "file://" for files and "null" when opaque.
    std::string serialized() const;

    friend bool operator==(const PageOrigin& a, const PageOrigin& b) {
        return !a.isOpaque() && a.scheme_ == b.scheme_ && a.host_ == b.host_ && a.port_ == b.port_;
    }

private:
    std::string scheme_;
    std::string host_;
    int port_ = -1;
};

/// The default port of a scheme (80 for http and ws, 443 for https and
/// wss), -1 for others.
int defaultPortForScheme(std::string_view scheme);

}  // namespace plat

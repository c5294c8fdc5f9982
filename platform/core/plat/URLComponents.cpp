#include "plat/URLComponents.h"

#include "plat/URL.h"
#include "plat/URLCharacterSet.h"

#include <charconv>

namespace plat {
namespace {

// What RFC 3986 allows unencoded in each part.
const URLCharacterSet& regNameChars() {
    static const URLCharacterSet set = URLCharacterSet::unreserved().adding("!$&'()*+,;=");
    return set;
}
const URLCharacterSet& ipLiteralChars() {
    static const URLCharacterSet set = regNameChars().adding(":");
    return set;
}
const URLCharacterSet& userChars() { return regNameChars(); }
const URLCharacterSet& passwordChars() { return ipLiteralChars(); }
const URLCharacterSet& pathChars() {
    static const URLCharacterSet set = regNameChars().adding(":@/");
    return set;
}
const URLCharacterSet& queryChars() {
    static const URLCharacterSet set = pathChars().adding("?");
    return set;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// True when `s` holds only characters of `allowed` and well-formed "%XX" escapes.
bool isEncoded(std::string_view s, const URLCharacterSet& allowed) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '%') {
            if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
            i += 2;
        } else if (!allowed.contains(c)) {
            return false;
        }
    }
    return true;
}

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isValidScheme(std::string_view s) {
    if (s.empty() || !isAlpha(s[0])) return false;
    for (char c : s) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool isValidHost(std::string_view host) {
    if (!host.empty() && host.front() == '[') {
        return host.size() >= 2 && host.back() == ']' && isEncoded(host.substr(1, host.size() - 2), ipLiteralChars());
    }
    return isEncoded(host, regNameChars());
}

std::optional<int> parsePort(std::string_view s, bool& ok) {
    ok = true;
    if (s.empty()) return std::nullopt;  // "host:" has no port
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < 0 || value > 65535 || !isDigit(s[0])) {
        ok = false;
    }
    return value;
}

std::optional<std::string> decoded(const std::optional<std::string>& encoded) {
    if (!encoded) return std::nullopt;
    if (auto plain = stringByRemovingPercentEncoding(*encoded)) return plain;
    return encoded;  // bytes that do not decode to UTF-8 stay as written
}

std::optional<std::string> encoded(std::optional<std::string_view> plain, const URLCharacterSet& allowed) {
    if (!plain) return std::nullopt;
    return stringByAddingPercentEncoding(*plain, allowed);
}

template <class Set>
bool setChecked(std::optional<std::string>& field, std::optional<std::string_view> value, const Set& allowed) {
    if (value && !isEncoded(*value, allowed)) return false;
    field = value ? std::optional<std::string>(*value) : std::nullopt;
    return true;
}

std::vector<URLQueryItem> splitQuery(std::string_view query) {
    std::vector<URLQueryItem> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t amp = query.find('&', start);
        const std::string_view pair = query.substr(start, amp == std::string_view::npos ? query.npos : amp - start);
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos) {
            items.push_back({std::string(pair), std::nullopt});
        } else {
            items.push_back({std::string(pair.substr(0, eq)), std::string(pair.substr(eq + 1))});
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return items;
}

}  // namespace

std::optional<URLComponents> URLComponents::componentsWithString(std::string_view text) {
    URLComponents c;
    std::string_view rest = text;

    const std::size_t colon = rest.find_first_of(":/?#");
    if (colon != std::string_view::npos && rest[colon] == ':' && isValidScheme(rest.substr(0, colon))) {
        c.scheme_ = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t end = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);

        const std::size_t at = authority.rfind('@');
        if (at != std::string_view::npos) {
            const std::string_view userinfo = authority.substr(0, at);
            const std::size_t sep = userinfo.find(':');
            const std::string_view user = userinfo.substr(0, sep);
            if (!isEncoded(user, userChars())) return std::nullopt;
            c.user_ = std::string(user);
            if (sep != std::string_view::npos) {
                const std::string_view password = userinfo.substr(sep + 1);
                if (!isEncoded(password, passwordChars())) return std::nullopt;
                c.password_ = std::string(password);
            }
            authority.remove_prefix(at + 1);
        }

        std::string_view host = authority;
        std::string_view port;
        bool hasPort = false;
        if (authority.starts_with('[')) {
            const std::size_t close = authority.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            host = authority.substr(0, close + 1);
            const std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after[0] != ':') return std::nullopt;
                port = after.substr(1);
                hasPort = true;
            }
        } else if (const std::size_t sep = authority.find(':'); sep != std::string_view::npos) {
            host = authority.substr(0, sep);
            port = authority.substr(sep + 1);
            hasPort = true;
        }
        if (!isValidHost(host)) return std::nullopt;
        c.host_ = std::string(host);
        if (hasPort) {
            bool ok = false;
            c.port_ = parsePort(port, ok);
            if (!ok) return std::nullopt;
        }
    }

    const std::size_t pathEnd = rest.find_first_of("?#");
    const std::string_view path = rest.substr(0, pathEnd);
    if (!isEncoded(path, pathChars())) return std::nullopt;
    c.path_ = std::string(path);
    rest.remove_prefix(pathEnd == std::string_view::npos ? rest.size() : pathEnd);

    if (rest.starts_with('?')) {
        const std::size_t hash = rest.find('#');
        const std::string_view query = rest.substr(1, hash == std::string_view::npos ? rest.npos : hash - 1);
        if (!isEncoded(query, queryChars())) return std::nullopt;
        c.query_ = std::string(query);
        rest.remove_prefix(hash == std::string_view::npos ? rest.size() : hash);
    }
    if (rest.starts_with('#')) {
        const std::string_view fragment = rest.substr(1);
        if (!isEncoded(fragment, queryChars())) return std::nullopt;
        c.fragment_ = std::string(fragment);
    }
    return c;
}

URLComponents URLComponents::componentsWithURL(const URL& url) { return url.components(); }

std::optional<std::string> URLComponents::user() const { return decoded(user_); }
std::optional<std::string> URLComponents::password() const { return decoded(password_); }
std::optional<std::string> URLComponents::host() const { return decoded(host_); }
std::string URLComponents::path() const { return *decoded(path_); }
std::optional<std::string> URLComponents::query() const { return decoded(query_); }
std::optional<std::string> URLComponents::fragment() const { return decoded(fragment_); }

bool URLComponents::setScheme(std::optional<std::string_view> scheme) {
    if (scheme && !isValidScheme(*scheme)) return false;
    scheme_ = scheme ? std::optional<std::string>(*scheme) : std::nullopt;
    return true;
}

void URLComponents::setUser(std::optional<std::string_view> user) {
    user_ = encoded(user, URLCharacterSet::userAllowed());
}

void URLComponents::setPassword(std::optional<std::string_view> password) {
    password_ = encoded(password, URLCharacterSet::passwordAllowed());
}

void URLComponents::setHost(std::optional<std::string_view> host) {
    if (host && host->size() >= 2 && host->front() == '[' && host->back() == ']' && isValidHost(*host)) {
        host_ = std::string(*host);
        return;
    }
    static const URLCharacterSet plainHost = URLCharacterSet::hostAllowed().removing("[]");
    host_ = encoded(host, plainHost);
}

bool URLComponents::setPort(std::optional<int> port) {
    if (port && (*port < 0 || *port > 65535)) return false;
    port_ = port;
    return true;
}

void URLComponents::setPath(std::string_view path) {
    path_ = stringByAddingPercentEncoding(path, URLCharacterSet::pathAllowed());
}

void URLComponents::setQuery(std::optional<std::string_view> query) {
    query_ = encoded(query, URLCharacterSet::queryAllowed());
}

void URLComponents::setFragment(std::optional<std::string_view> fragment) {
    fragment_ = encoded(fragment, URLCharacterSet::fragmentAllowed());
}

bool URLComponents::setPercentEncodedUser(std::optional<std::string_view> user) {
    return setChecked(user_, user, userChars());
}

bool URLComponents::setPercentEncodedPassword(std::optional<std::string_view> password) {
    return setChecked(password_, password, passwordChars());
}

bool URLComponents::setPercentEncodedHost(std::optional<std::string_view> host) {
    if (host && !isValidHost(*host)) return false;
    host_ = host ? std::optional<std::string>(*host) : std::nullopt;
    return true;
}

bool URLComponents::setPercentEncodedPath(std::string_view path) {
    if (!isEncoded(path, pathChars())) return false;
    path_ = std::string(path);
    return true;
}

bool URLComponents::setPercentEncodedQuery(std::optional<std::string_view> query) {
    return setChecked(query_, query, queryChars());
}

bool URLComponents::setPercentEncodedFragment(std::optional<std::string_view> fragment) {
    return setChecked(fragment_, fragment, queryChars());
}

std::optional<std::vector<URLQueryItem>> URLComponents::percentEncodedQueryItems() const {
    if (!query_) return std::nullopt;
    return splitQuery(*query_);
}

std::optional<std::vector<URLQueryItem>> URLComponents::queryItems() const {
    auto items = percentEncodedQueryItems();
    if (!items) return std::nullopt;
    for (auto& item : *items) {
        item.name = *decoded(item.name);
        item.value = decoded(item.value);
    }
    return items;
}

void URLComponents::setQueryItems(const std::optional<std::vector<URLQueryItem>>& items) {
    if (!items) {
        query_.reset();
        return;
    }
    static const URLCharacterSet nameChars = URLCharacterSet::queryAllowed().removing("&=+");
    static const URLCharacterSet valueChars = URLCharacterSet::queryAllowed().removing("&+");
    std::string query;
    for (std::size_t i = 0; i < items->size(); ++i) {
        const auto& item = (*items)[i];
        if (i > 0) query.push_back('&');
        query += stringByAddingPercentEncoding(item.name, nameChars);
        if (item.value) {
            query.push_back('=');
            query += stringByAddingPercentEncoding(*item.value, valueChars);
        }
    }
    query_ = std::move(query);
}

std::optional<std::string> URLComponents::string() const {
    std::string out;
    if (scheme_) {
        out += *scheme_;
        out.push_back(':');
    }
    if (hasAuthority()) {
        if (!path_.empty() && path_.front() != '/') return std::nullopt;
        out += "//";
        if (user_ || password_) {
            out += user_.value_or("");
            if (password_) {
                out.push_back(':');
                out += *password_;
            }
            out.push_back('@');
        }
        out += host_.value_or("");
        if (port_) {
            out.push_back(':');
            out += std::to_string(*port_);
        }
    } else if (path_.starts_with("//")) {
        return std::nullopt;
    }
    out += path_;
    if (query_) {
        out.push_back('?');
        out += *query_;
    }
    if (fragment_) {
        out.push_back('#');
        out += *fragment_;
    }
    return out;
}

std::optional<URL> URLComponents::url() const {
    const auto text = string();
    if (!text) return std::nullopt;
    return URL::URLWithString(*text);
}

std::optional<URL> URLComponents::urlRelativeTo(const URL& base) const {
    const auto text = string();
    if (!text) return std::nullopt;
    return URL::URLWithString(*text, base);
}

}  // namespace plat

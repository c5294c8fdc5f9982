#include "plat/URL.h"

#include "plat/URLCharacterSet.h"

#include <filesystem>
#include <strings.h>
#include <system_error>

namespace plat {
namespace {

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view in) {
    std::string out;
    while (!in.empty()) {
        if (in.starts_with("../")) {
            in.remove_prefix(3);
        } else if (in.starts_with("./")) {
            in.remove_prefix(2);
        } else if (in.starts_with("/./")) {
            in.remove_prefix(2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.starts_with("/../") || in == "/..") {
            in = in.size() == 3 ? std::string_view("/") : in.substr(3);
            const std::size_t slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            const std::size_t next = in.find('/', in.front() == '/' ? 1 : 0);
            const std::size_t n = next == std::string_view::npos ? in.size() : next;
            out.append(in.substr(0, n));
            in.remove_prefix(n);
        }
    }
    return out;
}

std::string mergePaths(const URLComponents& base, std::string_view relative) {
    if (base.hasAuthority() && base.percentEncodedPath().empty()) return "/" + std::string(relative);
    const std::string& path = base.percentEncodedPath();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string(relative);
    return path.substr(0, slash + 1) + std::string(relative);
}

// RFC 3986 section 5.2.2 (strict: a reference with a scheme is taken as it is).
URLComponents resolve(const URLComponents& r, const URLComponents& b) {
    URLComponents t;
    if (r.scheme()) {
        t = r;
        t.setPercentEncodedPath(removeDotSegments(r.percentEncodedPath()));
        return t;
    }
    if (r.hasAuthority()) {
        t = r;
        t.setPercentEncodedPath(removeDotSegments(r.percentEncodedPath()));
    } else {
        t = b;
        if (r.percentEncodedPath().empty()) {
            t.setPercentEncodedQuery(r.percentEncodedQuery() ? r.percentEncodedQuery() : b.percentEncodedQuery());
        } else {
            if (r.percentEncodedPath().front() == '/') {
                t.setPercentEncodedPath(removeDotSegments(r.percentEncodedPath()));
            } else {
                t.setPercentEncodedPath(removeDotSegments(mergePaths(b, r.percentEncodedPath())));
            }
            t.setPercentEncodedQuery(r.percentEncodedQuery());
        }
    }
    t.setScheme(b.scheme());
    t.setPercentEncodedFragment(r.percentEncodedFragment());
    return t;
}

std::string_view withoutTrailingSlash(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

// The last segment of an encoded path and where it starts.
std::pair<std::size_t, std::string_view> lastSegment(std::string_view path) {
    const std::string_view trimmed = withoutTrailingSlash(path);
    const std::size_t slash = trimmed.rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    return {start, trimmed.substr(start)};
}

std::size_t extensionDot(std::string_view segment) {
    const std::size_t dot = segment.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == segment.size()) return std::string_view::npos;
    return dot;
}

bool isExistingDirectory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

URL URL::fromParts(URLComponents parts) {
    URL url;
    url.absolute_ = parts.string().value_or("");
    url.relative_ = url.absolute_;
    url.parts_ = std::move(parts);
    return url;
}

std::optional<URL> URL::URLWithString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    auto parts = URLComponents::componentsWithString(text);
    if (!parts) return std::nullopt;
    URL url;
    url.absolute_ = std::string(text);
    url.relative_ = url.absolute_;
    url.parts_ = std::move(*parts);
    return url;
}

std::optional<URL> URL::URLWithString(std::string_view text, const URL& base) {
    auto relative = URLComponents::componentsWithString(text);
    if (!relative) return std::nullopt;
    URLComponents resolved = resolve(*relative, base.parts_);
    auto absolute = resolved.string();
    if (!absolute) return std::nullopt;
    URL url;
    url.absolute_ = std::move(*absolute);
    url.relative_ = std::string(text);
    url.base_ = std::make_shared<const URL>(base.absoluteURL());
    url.parts_ = std::move(resolved);
    return url;
}

URL URL::fileURLWithPath(std::string_view path, bool isDirectory) {
    std::string absolute(path);
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code ec;
        std::string cwd = std::filesystem::current_path(ec).string();
        if (cwd.empty() || cwd.back() != '/') cwd.push_back('/');
        absolute = cwd + absolute;
    }
    if (isDirectory && absolute.back() != '/') absolute.push_back('/');
    if (!isDirectory) absolute = std::string(withoutTrailingSlash(absolute));
    URLComponents parts;
    parts.setScheme("file");
    parts.setPercentEncodedHost("");
    parts.setPath(absolute);
    return fromParts(std::move(parts));
}

URL URL::fileURLWithPath(std::string_view path) {
    std::string p(path);
    return fileURLWithPath(path, !p.empty() && (p.back() == '/' || isExistingDirectory(p)));
}

URL URL::absoluteURL() const {
    if (!base_) return *this;
    return fromParts(parts_);
}

std::optional<std::string> URL::host() const {
    auto host = parts_.host();
    if (!host || host->empty()) return std::nullopt;
    if (host->size() >= 2 && host->front() == '[' && host->back() == ']') return host->substr(1, host->size() - 2);
    return host;
}

std::string URL::path() const { return std::string(withoutTrailingSlash(parts_.path())); }

std::vector<std::string> URL::pathComponents() const {
    std::vector<std::string> out;
    const std::string path = parts_.path();
    std::string_view rest = path;
    if (rest.starts_with('/')) out.emplace_back("/");
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (!segment.empty()) out.emplace_back(segment);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return out;
}

std::string URL::lastPathComponent() const {
    const std::string path = parts_.path();
    if (path.empty()) return {};
    const std::string_view segment = lastSegment(path).second;
    return segment.empty() ? std::string("/") : std::string(segment);
}

std::string URL::pathExtension() const {
    const std::string last = lastPathComponent();
    const std::size_t dot = extensionDot(last);
    return dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

bool URL::hasDirectoryPath() const { return parts_.percentEncodedPath().ends_with('/'); }

bool URL::isFileURL() const {
    const auto& scheme = parts_.scheme();
    return scheme && strcasecmp(scheme->c_str(), "file") == 0;
}

URL URL::withPath(std::string encodedPath) const {
    URLComponents parts = parts_;
    if (parts.hasAuthority() && !encodedPath.empty() && encodedPath.front() != '/') encodedPath.insert(0, "/");
    parts.setPercentEncodedPath(encodedPath);
    return fromParts(std::move(parts));
}

URL URL::URLByAppendingPathComponent(std::string_view component, bool isDirectory) const {
    std::string path = parts_.percentEncodedPath();
    std::string_view addition = component;
    while (addition.starts_with('/')) addition.remove_prefix(1);
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path += stringByAddingPercentEncoding(addition, URLCharacterSet::pathAllowed());
    if (isDirectory && !path.ends_with('/')) path.push_back('/');
    if (!isDirectory) path = std::string(withoutTrailingSlash(path));
    return withPath(std::move(path));
}

URL URL::URLByAppendingPathComponent(std::string_view component) const {
    if (isFileURL()) {
        const URL plain = URLByAppendingPathComponent(component, component.ends_with('/'));
        if (!component.ends_with('/') && isExistingDirectory(plain.path())) {
            return URLByAppendingPathComponent(component, true);
        }
        return plain;
    }
    return URLByAppendingPathComponent(component, component.ends_with('/'));
}

URL URL::URLByDeletingLastPathComponent() const {
    const std::string& path = parts_.percentEncodedPath();
    const std::string_view trimmed = withoutTrailingSlash(path);
    if (trimmed.empty() || trimmed == "/") return *this;
    const std::size_t slash = trimmed.rfind('/');
    if (slash == std::string_view::npos) return withPath("./");
    return withPath(std::string(trimmed.substr(0, slash + 1)));
}

URL URL::URLByAppendingPathExtension(std::string_view extension) const {
    const std::string& path = parts_.percentEncodedPath();
    const auto [start, segment] = lastSegment(path);
    if (segment.empty() || extension.empty()) return *this;
    std::string out = path.substr(0, start) + std::string(segment) + "." +
                      stringByAddingPercentEncoding(extension, URLCharacterSet::pathAllowed().removing("/"));
    if (hasDirectoryPath()) out.push_back('/');
    return withPath(std::move(out));
}

URL URL::URLByDeletingPathExtension() const {
    const std::string& path = parts_.percentEncodedPath();
    const auto [start, segment] = lastSegment(path);
    const std::size_t dot = extensionDot(segment);
    if (dot == std::string_view::npos) return *this;
    std::string out = path.substr(0, start) + std::string(segment.substr(0, dot));
    if (hasDirectoryPath()) out.push_back('/');
    return withPath(std::move(out));
}

URL URL::standardizedURL() const { return withPath(removeDotSegments(parts_.percentEncodedPath())); }

}  // namespace plat

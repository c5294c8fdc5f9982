#include "plat/HTTPURLResponse.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace plat {

namespace {

std::string trim(std::string_view s) {
    auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct ContentType {
    std::string mime;
    std::string charset;
};

ContentType parseContentType(const HTTPHeaderFields& headers) {
    ContentType out;
    auto v = headerValue(headers, "Content-Type");
    if (!v) return out;
    std::string_view text(*v);
    auto semi = text.find(';');
    out.mime = lower(trim(text.substr(0, semi)));
    while (semi != std::string_view::npos) {
        text = text.substr(semi + 1);
        semi = text.find(';');
        std::string param = trim(text.substr(0, semi));
        auto eq = param.find('=');
        if (eq == std::string::npos) continue;
        if (lower(trim(std::string_view(param).substr(0, eq))) == "charset") {
            std::string value = trim(std::string_view(param).substr(eq + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            out.charset = lower(value);
        }
    }
    return out;
}

std::int64_t parseLength(const HTTPHeaderFields& headers) {
    auto v = headerValue(headers, "Content-Length");
    if (!v || v->empty()) return -1;
    char* end = nullptr;
    long long n = std::strtoll(v->c_str(), &end, 10);
    if (end == v->c_str() || n < 0) return -1;
    return n;
}

}  // namespace

HTTPURLResponse::HTTPURLResponse(std::string url, int statusCode, std::string httpVersion,
                                 HTTPHeaderFields headerFields)
    : URLResponse(std::move(url), parseContentType(headerFields).mime, parseLength(headerFields),
                  parseContentType(headerFields).charset),
      statusCode_(statusCode),
      httpVersion_(std::move(httpVersion)),
      headers_(std::move(headerFields)) {}

std::optional<std::string> HTTPURLResponse::valueForHTTPHeaderField(std::string_view name) const {
    return headerValue(headers_, name);
}

std::string HTTPURLResponse::description() const {
    std::string out =
        "<HTTPURLResponse> { URL: " + url() + " } { Status Code: " + std::to_string(statusCode_) + ", Headers {";
    bool first = true;
    for (const auto& [k, v] : headers_) {
        out += first ? " " : ", ";
        out += k + ": " + v;
        first = false;
    }
    return out + " } }";
}

std::string HTTPURLResponse::localizedStringForStatusCode(long code) {
    switch (code) {
        case 100: return "continue";
        case 101: return "switching protocols";
        case 200: return "no error";
        case 201: return "created";
        case 202: return "accepted";
        case 203: return "non-authoritative information";
        case 204: return "no content";
        case 205: return "reset content";
        case 206: return "partial content";
        case 300: return "multiple choices";
        case 301: return "moved permanently";
        case 302: return "found";
        case 303: return "see other";
        case 304: return "not modified";
        case 305: return "needs proxy";
        case 307: return "temporarily redirected";
        case 308: return "permanently redirected";
        case 400: return "bad request";
        case 401: return "unauthorized";
        case 402: return "payment required";
        case 403: return "forbidden";
        case 404: return "not found";
        case 405: return "method not allowed";
        case 406: return "unacceptable";
        case 407: return "proxy authentication required";
        case 408: return "request timed out";
        case 409: return "conflict";
        case 410: return "no longer exists";
        case 411: return "length required";
        case 412: return "precondition failed";
        case 413: return "request too large";
        case 414: return "requested URL too long";
        case 415: return "unsupported media type";
        case 416: return "requested range not satisfiable";
        case 417: return "expectation failed";
        case 429: return "too many requests";
        case 500: return "internal server error";
        case 501: return "unimplemented";
        case 502: return "bad gateway";
        case 503: return "service unavailable";
        case 504: return "gateway timed out";
        case 505: return "unsupported version";
        default: break;
    }
    if (code >= 100 && code < 200) return "informational";
    if (code >= 200 && code < 300) return "success";
    if (code >= 300 && code < 400) return "redirected";
    if (code >= 400 && code < 500) return "client error";
    if (code >= 500 && code < 600) return "server error";
    return "server error";
}

}  // namespace plat

#include "plat/URLRequest.h"

#include <cctype>

namespace plat {

URLRequest::URLRequest(std::string url, double timeoutInterval, URLRequestCachePolicy cachePolicy)
    : url_(std::move(url)), timeout_(timeoutInterval), cachePolicy_(cachePolicy) {}

URLRequest::URLRequest(const URLRequest& other)
    : url_(other.url_),
      method_(other.method_),
      headers_(other.headers_),
      body_(other.body_),
      bodyStream_(other.bodyStream_ ? other.bodyStream_->clone() : nullptr),
      timeout_(other.timeout_),
      cachePolicy_(other.cachePolicy_),
      handleCookies_(other.handleCookies_),
      properties_(other.properties_) {}

URLRequest& URLRequest::operator=(const URLRequest& other) {
    if (this != &other) {
        URLRequest copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::optional<std::string> URLRequest::valueForHTTPHeaderField(std::string_view name) const {
    return headerValue(headers_, name);
}

void URLRequest::setValueForHTTPHeaderField(std::optional<std::string> value, std::string_view name) {
    auto it = headers_.find(name);
    if (!value) {
        if (it != headers_.end()) headers_.erase(it);
        return;
    }
    if (it != headers_.end()) {
        it->second = std::move(*value);
    } else {
        headers_.emplace(std::string(name), std::move(*value));
    }
}

void URLRequest::addValueForHTTPHeaderField(const std::string& value, std::string_view name) {
    auto it = headers_.find(name);
    if (it == headers_.end()) {
        headers_.emplace(std::string(name), value);
    } else {
        it->second += ",";
        it->second += value;
    }
}

void URLRequest::setHTTPBody(std::optional<Data> body) {
    body_ = std::move(body);
    if (body_) bodyStream_.reset();
}

void URLRequest::setHTTPBodyStream(std::unique_ptr<BodyStream> stream) {
    bodyStream_ = std::move(stream);
    if (bodyStream_) body_.reset();
}

Value URLRequest::propertyForKey(const std::string& key) const {
    auto it = properties_.find(key);
    return it == properties_.end() ? Value() : it->second;
}

void URLRequest::setPropertyForKey(Value value, const std::string& key) { properties_[key] = std::move(value); }

void URLRequest::removePropertyForKey(const std::string& key) { properties_.erase(key); }

std::string URLRequest::scheme() const {
    auto colon = url_.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string s;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = url_[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
        s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (!std::isalpha(static_cast<unsigned char>(s[0]))) return {};
    return s;
}

}  // namespace plat

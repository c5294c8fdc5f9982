#pragma once
// A URL request: method, address, header fields, a body held in memory or a
// body stream, time-out, cache policy, and properties that protocol handlers
// attach to a request (markers such as "already handled").
//
// A value type: copies are independent (a body stream is cloned). Not thread
// safe: one thread changes a request at a time.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "plat/BodyStream.h"
#include "plat/Data.h"
#include "plat/HTTPHeaderFields.h"
#include "plat/Value.h"

namespace plat {

enum class URLRequestCachePolicy {
    UseProtocolCachePolicy = 0,
    ReloadIgnoringLocalCacheData = 1,
    ReturnCacheDataElseLoad = 2,
    ReturnCacheDataDontLoad = 3,
};

class URLRequest {
public:
    static constexpr double kDefaultTimeoutInterval = 60.0;

    URLRequest() = default;
    explicit URLRequest(std::string url, double timeoutInterval = kDefaultTimeoutInterval,
                        URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy);
    URLRequest(const URLRequest& other);
    URLRequest& operator=(const URLRequest& other);
    URLRequest(URLRequest&&) noexcept = default;
    URLRequest& operator=(URLRequest&&) noexcept = default;
    ~URLRequest() = default;

    /// The absolute address; empty when the request has none.
    const std::string& url() const { return url_; }
    void setURL(std::string url) { url_ = std::move(url); }

    /// "GET" unless set.
    const std::string& HTTPMethod() const { return method_; }
    void setHTTPMethod(std::string method) { method_ = std::move(method); }

    const HTTPHeaderFields& allHTTPHeaderFields() const { return headers_; }
    void setAllHTTPHeaderFields(HTTPHeaderFields fields) { headers_ = std::move(fields); }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const;
    /// Sets or (with nullopt) removes one field, replacing any spelling of it.
    void setValueForHTTPHeaderField(std::optional<std::string> value, std::string_view name);
    /// Appends to an existing field with ",", as HTTP allows for lists.
    void addValueForHTTPHeaderField(const std::string& value, std::string_view name);

    /// The body held in memory, if any. Setting it drops a body stream.
    const std::optional<Data>& HTTPBody() const { return body_; }
    void setHTTPBody(std::optional<Data> body);

    /// The streamed body, if any. Setting it drops a body held in memory.
    BodyStream* HTTPBodyStream() const { return bodyStream_.get(); }
    void setHTTPBodyStream(std::unique_ptr<BodyStream> stream);
    /// Takes the stream out of the request (the transport reads it).
    std::unique_ptr<BodyStream> takeHTTPBodyStream() { return std::move(bodyStream_); }

    double timeoutInterval() const { return timeout_; }
    void setTimeoutInterval(double seconds) { timeout_ = seconds; }

    URLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(URLRequestCachePolicy policy) { cachePolicy_ = policy; }

    /// Whether cookies are sent and stored for this request (default true).
    bool HTTPShouldHandleCookies() const { return handleCookies_; }
    void setHTTPShouldHandleCookies(bool on) { handleCookies_ = on; }

    /// Properties that protocol handlers set on a request; they travel with
    /// copies and never go on the wire.
    Value propertyForKey(const std::string& key) const;
    void setPropertyForKey(Value value, const std::string& key);
    void removePropertyForKey(const std::string& key);

    /// The scheme of url(), lower-cased; empty when there is none.
    std::string scheme() const;

private:
    std::string url_;
    std::string method_ = "GET";
    HTTPHeaderFields headers_;
    std::optional<Data> body_;
    std::unique_ptr<BodyStream> bodyStream_;
    double timeout_ = kDefaultTimeoutInterval;
    URLRequestCachePolicy cachePolicy_ = URLRequestCachePolicy::UseProtocolCachePolicy;
    bool handleCookies_ = true;
    std::map<std::string, Value> properties_;
};

}  // namespace plat

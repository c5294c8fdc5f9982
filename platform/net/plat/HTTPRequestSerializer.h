#pragma once
// Request serializers: turn a method, an address and parameters into a URL
// request. The base encodes parameters as a query: into the address for the
// methods of HTTPMethodsEncodingParametersInURI (GET, HEAD, DELETE) and as a
// form body otherwise. Subclasses change the body encoding (JSON) or wrap
// another serializer (gzip bodies, address binding).
//
// Thread safety: the default header fields are guarded by a mutex, so a
// serializer may build requests on several threads while another thread
// changes a default field; the other settings are meant to be set up before
// the serializer is shared.

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "plat/Error.h"
#include "plat/HTTPHeaderFields.h"
#include "plat/MultipartFormData.h"
#include "plat/URLRequest.h"
#include "plat/Value.h"

namespace plat {

inline constexpr const char* kRequestSerializationErrorDomain = "plat.net.request-serialization";

class HTTPRequestSerializer : public std::enable_shared_from_this<HTTPRequestSerializer> {
public:
    using QueryStringSerialization = std::function<std::string(const URLRequest&, const Value& parameters, Error*)>;
    using MultipartBodyBuilder = std::function<void(MultipartFormData&)>;

    static std::shared_ptr<HTTPRequestSerializer> serializer();
    HTTPRequestSerializer();
    virtual ~HTTPRequestSerializer() = default;

    virtual std::string className() const { return "HTTPRequestSerializer"; }

    /// A request of `method` for the absolute address `URLString`, with the
    /// serializer's settings and `parameters` encoded. On failure the error is
    /// stored in `error` (when given) and the request is returned as far as it
    /// was built.
    virtual URLRequest requestWithMethod(const std::string& method, const std::string& URLString,
                                         const Value& parameters, Error* error);

    /// A POST-style request with a multipart/form-data body: the parameters
    /// become form parts first, then `block` appends its own parts.
    virtual URLRequest multipartFormRequestWithMethod(const std::string& method, const std::string& URLString,
                                                      const Value& parameters, const MultipartBodyBuilder& block,
                                                      Error* error);

    /// Adds the default header fields the request lacks and encodes the
    /// parameters into it.
    virtual URLRequest requestBySerializingRequest(const URLRequest& request, const Value& parameters, Error* error);

    /// A new serializer of the same kind and settings.
    virtual std::shared_ptr<HTTPRequestSerializer> copy() const;

    // Settings applied to every request built.
    HTTPHeaderFields HTTPRequestHeaders() const;
    std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const;
    void setValueForHTTPHeaderField(std::optional<std::string> value, std::string_view name);
    void setAuthorizationHeaderFieldWithUsername(const std::string& user, const std::string& password);
    void clearAuthorizationHeader();

    bool HTTPShouldHandleCookies() const { return handleCookies_; }
    void setHTTPShouldHandleCookies(bool on) { handleCookies_ = on; }
    double timeoutInterval() const { return timeout_; }
    void setTimeoutInterval(double seconds) { timeout_ = seconds; }
    URLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(URLRequestCachePolicy policy) { cachePolicy_ = policy; }

    const std::set<std::string>& HTTPMethodsEncodingParametersInURI() const { return uriMethods_; }
    void setHTTPMethodsEncodingParametersInURI(std::set<std::string> methods) { uriMethods_ = std::move(methods); }

    /// Whether present but empty parameters of a method that encodes them in the
    /// address still append the "?" (so "path?" is sent). Off by default: only
    /// a non-empty query is appended. Absent (Nil) parameters never append one.
    bool appendsEmptyQuery() const { return appendsEmptyQuery_; }
    void setAppendsEmptyQuery(bool on) { appendsEmptyQuery_ = on; }

    void setQueryStringSerializationWithBlock(QueryStringSerialization block) {
        querySerialization_ = std::move(block);
    }

    /// The "User-Agent" every serializer starts with.
    static std::string defaultUserAgent();

protected:
    /// Copies the settings of this serializer into `other` (for copy()).
    void copySettingsTo(HTTPRequestSerializer& other) const;
    /// Applies the default header fields the request lacks.
    void applyDefaultHeaders(URLRequest& request) const;
    /// The query text of `parameters`, by the block when one is set.
    std::string queryString(const URLRequest& request, const Value& parameters, Error* error) const;
    bool encodesParametersInURI(const std::string& method) const { return uriMethods_.count(method) != 0; }
    void setAllHeaders(HTTPHeaderFields headers);

private:
    mutable std::mutex mutex_;
    HTTPHeaderFields headers_;
    bool handleCookies_ = true;
    double timeout_ = URLRequest::kDefaultTimeoutInterval;
    URLRequestCachePolicy cachePolicy_ = URLRequestCachePolicy::UseProtocolCachePolicy;
    std::set<std::string> uriMethods_{"GET", "HEAD", "DELETE"};
    bool appendsEmptyQuery_ = false;
    QueryStringSerialization querySerialization_;
};

}  // namespace plat

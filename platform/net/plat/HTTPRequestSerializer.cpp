#include "plat/HTTPRequestSerializer.h"

#include <openssl/evp.h>

#include <fstream>

#include "plat/QueryString.h"
#include "plat/URLAddress.h"

namespace plat {

namespace {

std::string base64(std::string_view in) {
    std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace

std::shared_ptr<HTTPRequestSerializer> HTTPRequestSerializer::serializer() {
    return std::make_shared<HTTPRequestSerializer>();
}

HTTPRequestSerializer::HTTPRequestSerializer() {
    headers_["Accept-Language"] = "en;q=1";
    headers_["User-Agent"] = defaultUserAgent();
}

std::string HTTPRequestSerializer::defaultUserAgent() {
    static const std::string agent = [] {
        std::string name;
        std::ifstream comm("/proc/self/comm");
        std::getline(comm, name);
        if (name.empty()) name = "app";
        return name + "/1.0 (Linux)";
    }();
    return agent;
}

HTTPHeaderFields HTTPRequestSerializer::HTTPRequestHeaders() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return headers_;
}

std::optional<std::string> HTTPRequestSerializer::valueForHTTPHeaderField(std::string_view name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return headerValue(headers_, name);
}

void HTTPRequestSerializer::setValueForHTTPHeaderField(std::optional<std::string> value, std::string_view name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = headers_.find(name);
    if (!value) {
        if (it != headers_.end()) headers_.erase(it);
    } else if (it != headers_.end()) {
        it->second = std::move(*value);
    } else {
        headers_.emplace(std::string(name), std::move(*value));
    }
}

void HTTPRequestSerializer::setAuthorizationHeaderFieldWithUsername(const std::string& user,
                                                                    const std::string& password) {
    setValueForHTTPHeaderField("Basic " + base64(user + ":" + password), "Authorization");
}

void HTTPRequestSerializer::clearAuthorizationHeader() { setValueForHTTPHeaderField(std::nullopt, "Authorization"); }

void HTTPRequestSerializer::copySettingsTo(HTTPRequestSerializer& other) const {
    other.setAllHeaders(HTTPRequestHeaders());
    other.handleCookies_ = handleCookies_;
    other.timeout_ = timeout_;
    other.cachePolicy_ = cachePolicy_;
    other.uriMethods_ = uriMethods_;
    other.appendsEmptyQuery_ = appendsEmptyQuery_;
    other.querySerialization_ = querySerialization_;
}

void HTTPRequestSerializer::setAllHeaders(HTTPHeaderFields headers) {
    std::lock_guard<std::mutex> lock(mutex_);
    headers_ = std::move(headers);
}

std::shared_ptr<HTTPRequestSerializer> HTTPRequestSerializer::copy() const {
    auto c = std::make_shared<HTTPRequestSerializer>();
    copySettingsTo(*c);
    return c;
}

void HTTPRequestSerializer::applyDefaultHeaders(URLRequest& request) const {
    for (const auto& [name, value] : HTTPRequestHeaders()) {
        if (!request.valueForHTTPHeaderField(name)) request.setValueForHTTPHeaderField(value, name);
    }
}

std::string HTTPRequestSerializer::queryString(const URLRequest& request, const Value& parameters, Error* error) const {
    if (querySerialization_) return querySerialization_(request, parameters, error);
    return queryStringFromParameters(parameters);
}

URLRequest HTTPRequestSerializer::requestWithMethod(const std::string& method, const std::string& URLString,
                                                    const Value& parameters, Error* error) {
    URLRequest request(URLString, timeout_, cachePolicy_);
    request.setHTTPMethod(method.empty() ? "GET" : method);
    request.setHTTPShouldHandleCookies(handleCookies_);
    if (!URLAddress::parse(URLString)) {
        if (error) {
            *error = Error::make(kRequestSerializationErrorDomain, 1,
                                 "The address \u201c" + URLString + "\u201d is not a valid URL.");
        }
        return request;
    }
    return requestBySerializingRequest(request, parameters, error);
}

URLRequest HTTPRequestSerializer::multipartFormRequestWithMethod(const std::string& method,
                                                                 const std::string& URLString, const Value& parameters,
                                                                 const MultipartBodyBuilder& block, Error* error) {
    URLRequest request = requestWithMethod(method, URLString, Value(), error);
    MultipartFormData form;
    for (const auto& pair : queryStringPairsFromKeyAndValue(Value(), parameters)) {
        Data data = pair.value.isData() ? pair.value.asData() : dataFromString(queryTextForm(pair.value));
        form.appendPartWithFormData(data, queryTextForm(pair.field));
    }
    if (block) block(form);
    form.applyToRequest(request);
    return request;
}

URLRequest HTTPRequestSerializer::requestBySerializingRequest(const URLRequest& input, const Value& parameters,
                                                              Error* error) {
    URLRequest request(input);
    applyDefaultHeaders(request);
    if (parameters.isNil()) return request;
    std::string query = queryString(request, parameters, error);
    if (encodesParametersInURI(request.HTTPMethod())) {
        if (!query.empty() || appendsEmptyQuery_) {
            std::string url = request.url();
            url += (URLAddress::parse(url) && URLAddress::parse(url)->hasQuery) ? "&" : "?";
            request.setURL(url + query);
        }
    } else {
        if (!request.valueForHTTPHeaderField("Content-Type")) {
            request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
        }
        request.setHTTPBody(dataFromString(query));
    }
    return request;
}

}  // namespace plat

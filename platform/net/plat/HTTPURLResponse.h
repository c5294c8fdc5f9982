#pragma once
// A response of an HTTP server: status code and header fields besides the
// URLResponse metadata (MIME type and charset come from "Content-Type").

#include <memory>
#include <string>

#include "plat/HTTPHeaderFields.h"
#include "plat/URLResponse.h"

namespace plat {

class HTTPURLResponse : public URLResponse {
public:
    HTTPURLResponse(std::string url, int statusCode, std::string httpVersion, HTTPHeaderFields headerFields);

    std::string className() const override { return "HTTPURLResponse"; }
    std::string description() const override;

    int statusCode() const { return statusCode_; }
    const std::string& HTTPVersion() const { return httpVersion_; }
    const HTTPHeaderFields& allHeaderFields() const { return headers_; }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const;

    /// The reason phrase HTTP gives a status code, lower-cased as the phone
    /// platform shows it ("not found"); "server error" / "client error" /
    /// "redirected" / "informational" / "success" for unlisted codes of a class.
    static std::string localizedStringForStatusCode(long statusCode);

private:
    int statusCode_;
    std::string httpVersion_;
    HTTPHeaderFields headers_;
};

}  // namespace plat

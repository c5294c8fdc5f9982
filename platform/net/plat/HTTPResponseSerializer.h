#pragma once
// Response readers: check a response (status code and MIME type) and turn
// its body into the response object. The base accepts status 200-299 and
// any content type, and its object is the body bytes.
//
// Thread safety: settings are meant to be made before a reader is shared;
// reading responses is safe from several threads at once.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/URLResponse.h"
#include "plat/Value.h"

namespace plat {

inline constexpr const char* kResponseSerializationErrorDomain = "plat.net.response-serialization";
/// User-info keys of reader errors: the HTTPURLResponse (as an object) and the body (as data).
inline constexpr const char* kResponseSerializationErrorResponseKey = "plat.net.response";
inline constexpr const char* kResponseSerializationErrorDataKey = "plat.net.response.data";

class HTTPResponseSerializer {
public:
    static std::shared_ptr<HTTPResponseSerializer> serializer();
    HTTPResponseSerializer();
    virtual ~HTTPResponseSerializer() = default;

    virtual std::string className() const { return "HTTPResponseSerializer"; }

    /// Accepted status codes as inclusive ranges (200-299 by default).
    using StatusCodeRanges = std::vector<std::pair<int, int>>;
    const StatusCodeRanges& acceptableStatusCodes() const { return statusCodes_; }
    void setAcceptableStatusCodes(StatusCodeRanges ranges) { statusCodes_ = std::move(ranges); }
    bool acceptsStatusCode(int code) const;
    /// Nullopt accepts every MIME type.
    const std::optional<std::set<std::string>>& acceptableContentTypes() const { return contentTypes_; }
    void setAcceptableContentTypes(std::optional<std::set<std::string>> types) { contentTypes_ = std::move(types); }

    /// False when the status code or MIME type is not acceptable; `error`
    /// receives why (an unacceptable type is an error only for a non-empty body).
    virtual bool validateResponse(const URLResponse* response, const Data& data, Error* error) const;

    /// The response object: here the body itself (Nil when the check failed).
    virtual Value responseObjectForResponse(const std::shared_ptr<URLResponse>& response, const Data& data,
                                            Error* error) const;

    virtual std::shared_ptr<HTTPResponseSerializer> copy() const;

protected:
    void copySettingsTo(HTTPResponseSerializer& other) const;

private:
    StatusCodeRanges statusCodes_{{200, 299}};
    std::optional<std::set<std::string>> contentTypes_;
};

}  // namespace plat

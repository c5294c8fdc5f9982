#include "plat/HTTPResponseSerializer.h"

#include "plat/HTTPURLResponse.h"
#include "plat/URLError.h"

namespace plat {

std::shared_ptr<HTTPResponseSerializer> HTTPResponseSerializer::serializer() {
    return std::make_shared<HTTPResponseSerializer>();
}

HTTPResponseSerializer::HTTPResponseSerializer() = default;

bool HTTPResponseSerializer::acceptsStatusCode(int code) const {
    for (const auto& [low, high] : statusCodes_)
        if (code >= low && code <= high) return true;
    return false;
}

void HTTPResponseSerializer::copySettingsTo(HTTPResponseSerializer& other) const {
    other.statusCodes_ = statusCodes_;
    other.contentTypes_ = contentTypes_;
}

std::shared_ptr<HTTPResponseSerializer> HTTPResponseSerializer::copy() const {
    auto c = std::make_shared<HTTPResponseSerializer>();
    copySettingsTo(*c);
    return c;
}

bool HTTPResponseSerializer::validateResponse(const URLResponse* response, const Data& data, Error* error) const {
    auto* http = dynamic_cast<const HTTPURLResponse*>(response);
    if (!http) return true;
    auto makeError = [&](long code, std::string text) {
        Dictionary info;
        info.set(kLocalizedDescriptionKey, Value(std::move(text)));
        info.set(kURLErrorFailingURLErrorKey, Value(http->url()));
        info.set(
            kResponseSerializationErrorResponseKey,
            Value(std::const_pointer_cast<Object>(std::static_pointer_cast<const Object>(http->shared_from_this()))));
        info.set(kResponseSerializationErrorDataKey, Value(data));
        return Error(kResponseSerializationErrorDomain, code, std::move(info));
    };
    bool valid = true;
    std::optional<Error> failure;
    if (contentTypes_ && !contentTypes_->count(http->MIMEType())) {
        if (!data.empty()) {
            failure = makeError(URLErrorCannotDecodeContentData,
                                "Request failed: unacceptable content-type: " + http->MIMEType());
        }
        valid = false;
    }
    if (!acceptsStatusCode(http->statusCode())) {
        // A status error is the one reported when both checks fail.
        failure = makeError(URLErrorBadServerResponse,
                            "Request failed: " + HTTPURLResponse::localizedStringForStatusCode(http->statusCode()) +
                                " (" + std::to_string(http->statusCode()) + ")");
        valid = false;
    }
    if (failure && error) *error = *failure;
    return valid;
}

Value HTTPResponseSerializer::responseObjectForResponse(const std::shared_ptr<URLResponse>& response, const Data& data,
                                                        Error* error) const {
    if (!validateResponse(response.get(), data, error)) return Value();
    return Value(data);
}

}  // namespace plat

#include "plat/JSONResponseSerializer.h"

#include "plat/JSONCoding.h"
#include "plat/URLError.h"

namespace plat {

std::shared_ptr<JSONResponseSerializer> JSONResponseSerializer::serializer() {
    return std::make_shared<JSONResponseSerializer>();
}

JSONResponseSerializer::JSONResponseSerializer() {
    setAcceptableContentTypes(std::set<std::string>{"application/json", "text/json", "text/javascript"});
}

std::shared_ptr<HTTPResponseSerializer> JSONResponseSerializer::copy() const {
    auto c = std::make_shared<JSONResponseSerializer>();
    copySettingsTo(*c);
    return c;
}

Value JSONResponseSerializer::responseObjectForResponse(const std::shared_ptr<URLResponse>& response, const Data& data,
                                                        Error* error) const {
    Error validation;
    bool hasValidationError = false;
    if (!validateResponse(response.get(), data, &validation)) {
        hasValidationError = !validation.domain().empty();
        // Without an error (empty body of an unacceptable type) or with an
        // unacceptable type, there is nothing worth parsing.
        if (!hasValidationError || validation.code() == URLErrorCannotDecodeContentData) {
            if (error && hasValidationError) *error = validation;
            return Value();
        }
    }
    if (hasValidationError && error) *error = validation;
    // An empty body, or the single blank some servers send for "no content".
    if (data.empty() || (data.size() == 1 && data[0] == ' ')) return Value();
    auto parsed = decodeJSON(data);
    if (!parsed.ok()) {
        if (error && !hasValidationError) {
            Dictionary info;
            info.set(kLocalizedDescriptionKey, Value("Request failed: the answer is not valid JSON"));
            info.set(kURLErrorFailingURLErrorKey, Value(response ? response->url() : std::string()));
            info.set(kResponseSerializationErrorDataKey, Value(data));
            info.set("plat.net.json.error", Value(parsed.error().localizedDescription()));
            *error = Error(kResponseSerializationErrorDomain, URLErrorCannotDecodeContentData, std::move(info));
        }
        return Value();
    }
    return parsed.value();
}

}  // namespace plat

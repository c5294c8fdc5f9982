#include "plat/JSONRequestSerializer.h"

#include "plat/JSONCoding.h"

namespace plat {

std::shared_ptr<JSONRequestSerializer> JSONRequestSerializer::serializer() {
    return std::make_shared<JSONRequestSerializer>();
}

std::shared_ptr<HTTPRequestSerializer> JSONRequestSerializer::copy() const {
    auto c = std::make_shared<JSONRequestSerializer>();
    copySettingsTo(*c);
    return c;
}

URLRequest JSONRequestSerializer::requestBySerializingRequest(const URLRequest& input, const Value& parameters,
                                                              Error* error) {
    if (encodesParametersInURI(input.HTTPMethod())) {
        return HTTPRequestSerializer::requestBySerializingRequest(input, parameters, error);
    }
    URLRequest request(input);
    applyDefaultHeaders(request);
    if (parameters.isNil()) return request;
    if (!request.valueForHTTPHeaderField("Content-Type")) {
        request.setValueForHTTPHeaderField("application/json", "Content-Type");
    }
    auto body = encodeJSON(parameters);
    if (!body.ok()) {
        if (error) *error = body.error();
        return request;
    }
    request.setHTTPBody(std::move(body.value()));
    return request;
}

}  // namespace plat

#pragma once
// The JSON response reader: status 200-299 and the content types
// "application/json", "text/json" and "text/javascript"; the object is the
// parsed JSON (Nil for an empty body). The body of a response with an
// unacceptable status is still parsed, so callers can read a server's error
// answer next to the error.

#include "plat/HTTPResponseSerializer.h"

namespace plat {

class JSONResponseSerializer : public HTTPResponseSerializer {
public:
    static std::shared_ptr<JSONResponseSerializer> serializer();
    JSONResponseSerializer();

    std::string className() const override { return "JSONResponseSerializer"; }
    Value responseObjectForResponse(const std::shared_ptr<URLResponse>& response, const Data& data,
                                    Error* error) const override;
    std::shared_ptr<HTTPResponseSerializer> copy() const override;
};

}  // namespace plat

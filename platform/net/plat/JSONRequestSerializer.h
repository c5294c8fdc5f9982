#pragma once
// A request serializer that sends parameters as a JSON body ("Content-Type"
// "application/json" unless the request has one); the methods of
// HTTPMethodsEncodingParametersInURI still put them into the query.

#include "plat/HTTPRequestSerializer.h"

namespace plat {

class JSONRequestSerializer : public HTTPRequestSerializer {
public:
    static std::shared_ptr<JSONRequestSerializer> serializer();

    std::string className() const override { return "JSONRequestSerializer"; }
    URLRequest requestBySerializingRequest(const URLRequest& request, const Value& parameters, Error* error) override;
    std::shared_ptr<HTTPRequestSerializer> copy() const override;
};

}  // namespace plat

#pragma once
// A request serializer that hands request building to another serializer
// (its own base behaviour when it wraps none). The binding and DNS
// serializers add their own step around it.

#include <memory>

#include "plat/HTTPRequestSerializer.h"

class MUPWrappingRequestSerializer : public plat::HTTPRequestSerializer {
public:
    plat::URLRequest requestWithMethod(const std::string& method, const std::string& URLString,
                                       const plat::Value& parameters, plat::Error* error) override {
        if (serializer_) return serializer_->requestWithMethod(method, URLString, parameters, error);
        return plat::HTTPRequestSerializer::requestWithMethod(method, URLString, parameters, error);
    }
    plat::URLRequest requestBySerializingRequest(const plat::URLRequest& request, const plat::Value& parameters,
                                                 plat::Error* error) override {
        if (serializer_) return serializer_->requestBySerializingRequest(request, parameters, error);
        return plat::HTTPRequestSerializer::requestBySerializingRequest(request, parameters, error);
    }

    /// The wrapped serializer (may be null).
    const std::shared_ptr<plat::HTTPRequestSerializer>& serializer() const { return serializer_; }
    void setSerializer(std::shared_ptr<plat::HTTPRequestSerializer> serializer) { serializer_ = std::move(serializer); }

private:
    std::shared_ptr<plat::HTTPRequestSerializer> serializer_;
};

#include "MUPFoundationNetworking/MUPGzipRequestSerializer.h"

#include "plat/Gzip.h"

std::shared_ptr<MUPGzipRequestSerializer> MUPGzipRequestSerializer::serializerWithSerializer(
    std::shared_ptr<plat::HTTPRequestSerializer> serializer) {
    auto s = std::make_shared<MUPGzipRequestSerializer>();
    s->serializer_ = std::move(serializer);
    return s;
}

std::shared_ptr<plat::HTTPRequestSerializer> MUPGzipRequestSerializer::copy() const {
    return serializerWithSerializer(serializer_);
}

plat::URLRequest MUPGzipRequestSerializer::requestBySerializingRequest(const plat::URLRequest& request,
                                                                       const plat::Value& parameters,
                                                                       plat::Error* error) {
    plat::Error serializationError;
    plat::URLRequest copy =
        serializer_
            ? serializer_->requestBySerializingRequest(request, parameters, &serializationError)
            : plat::HTTPRequestSerializer::requestBySerializingRequest(request, parameters, &serializationError);
    for (const auto& [name, value] : HTTPRequestHeaders()) {
        if (!request.valueForHTTPHeaderField(name)) copy.setValueForHTTPHeaderField(value, name);
    }
    bool failed = !serializationError.domain().empty();
    if (failed) {
        if (error) *error = serializationError;
        return copy;
    }
    if (copy.HTTPBody()) {
        auto compressed = plat::gzipCompress(*copy.HTTPBody());
        if (compressed.ok()) {
            copy.setValueForHTTPHeaderField("gzip", "Content-Encoding");
            copy.setHTTPBody(std::move(*compressed));
        } else if (error) {
            *error = compressed.error();
        }
    }
    return copy;
}

#pragma once
// A request serializer that compresses the body its wrapped serializer
// builds with gzip and says so in "Content-Encoding". Every body is
// compressed, whatever its size; a request without a body is left alone.

#include <memory>

#include "plat/HTTPRequestSerializer.h"

class MUPGzipRequestSerializer : public plat::HTTPRequestSerializer {
public:
    static std::shared_ptr<MUPGzipRequestSerializer> serializerWithSerializer(
        std::shared_ptr<plat::HTTPRequestSerializer> serializer);

    std::string className() const override { return "MUPGzipRequestSerializer"; }

    /// Always answers a request; serialization and compression errors go to `error`.
    plat::URLRequest requestBySerializingRequest(const plat::URLRequest& request, const plat::Value& parameters,
                                                 plat::Error* error) override;
    std::shared_ptr<plat::HTTPRequestSerializer> copy() const override;

    const std::shared_ptr<plat::HTTPRequestSerializer>& serializer() const { return serializer_; }

private:
    std::shared_ptr<plat::HTTPRequestSerializer> serializer_;
};

#include "MUPFoundationNetworking/MUPDNSRequestSerializer.h"

std::shared_ptr<MUPDNSRequestSerializer> MUPDNSRequestSerializer::serializerWithSerializer(
    std::shared_ptr<plat::HTTPRequestSerializer> serializer) {
  auto s = std::make_shared<MUPDNSRequestSerializer>();
  s->serializer_ = std::move(serializer);
  return s;
}

plat::URLRequest MUPDNSRequestSerializer::requestWithMethod(const std::string& method, const std::string& URLString,
                                                            const plat::Value& parameters, plat::Error* error) {
  if (serializer_) return serializer_->requestWithMethod(method, URLString, parameters, error);
  return plat::HTTPRequestSerializer::requestWithMethod(method, URLString, parameters, error);
}

plat::URLRequest MUPDNSRequestSerializer::requestBySerializingRequest(const plat::URLRequest& request,
                                                                      const plat::Value& parameters,
                                                                      plat::Error* error) {
  if (serializer_) return serializer_->requestBySerializingRequest(request, parameters, error);
  return plat::HTTPRequestSerializer::requestBySerializingRequest(request, parameters, error);
}

std::shared_ptr<plat::HTTPRequestSerializer> MUPDNSRequestSerializer::copy() const {
  auto c = serializerWithSerializer(serializer_);
  c->setDisableDNSOptimize(disableDNSOptimize());
  return c;
}

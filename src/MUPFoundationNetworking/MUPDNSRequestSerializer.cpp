#include "MUPFoundationNetworking/MUPDNSRequestSerializer.h"

std::shared_ptr<MUPDNSRequestSerializer> MUPDNSRequestSerializer::serializerWithSerializer(
    std::shared_ptr<plat::HTTPRequestSerializer> serializer) {
  auto s = std::make_shared<MUPDNSRequestSerializer>();
  s->setSerializer(std::move(serializer));
  return s;
}

std::shared_ptr<plat::HTTPRequestSerializer> MUPDNSRequestSerializer::copy() const {
  auto c = serializerWithSerializer(serializer());
  c->setDisableDNSOptimize(disableDNSOptimize());
  return c;
}

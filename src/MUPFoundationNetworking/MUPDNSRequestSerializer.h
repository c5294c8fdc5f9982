#pragma once
// The request serializer that the HTTP managers put around their JSON
// serializer: it will mark plain-http requests whose host may be resolved by
// the system's own DNS look-up. Until that optimisation is built it passes
// every request through unchanged (keeping its per-instance switch).

#include <atomic>
#include <memory>

#include "MUPFoundationNetworking/MUPWrappingRequestSerializer.h"

class MUPDNSRequestSerializer : public MUPWrappingRequestSerializer {
 public:
  static std::shared_ptr<MUPDNSRequestSerializer> serializerWithSerializer(
      std::shared_ptr<plat::HTTPRequestSerializer> serializer);

  std::string className() const override { return "MUPDNSRequestSerializer"; }

  std::shared_ptr<plat::HTTPRequestSerializer> copy() const override;

  bool disableDNSOptimize() const { return disabled_; }
  void setDisableDNSOptimize(bool disabled) { disabled_ = disabled; }

 private:
  std::atomic<bool> disabled_{false};
};

#pragma once
// The request serializer that the HTTP managers put around their JSON
// serializer: it will mark plain-http requests whose host may be resolved by
// the system's own DNS look-up. Until that optimisation is built it passes
// every request through unchanged (keeping its per-instance switch).

#include <atomic>
#include <memory>

#include "plat/HTTPRequestSerializer.h"

class MUPDNSRequestSerializer : public plat::HTTPRequestSerializer {
 public:
  static std::shared_ptr<MUPDNSRequestSerializer> serializerWithSerializer(
      std::shared_ptr<plat::HTTPRequestSerializer> serializer);

  std::string className() const override { return "MUPDNSRequestSerializer"; }

  plat::URLRequest requestWithMethod(const std::string& method, const std::string& URLString,
                                     const plat::Value& parameters, plat::Error* error) override;
  plat::URLRequest requestBySerializingRequest(const plat::URLRequest& request, const plat::Value& parameters,
                                               plat::Error* error) override;
  std::shared_ptr<plat::HTTPRequestSerializer> copy() const override;

  std::shared_ptr<plat::HTTPRequestSerializer> serializer() const { return serializer_; }
  void setSerializer(std::shared_ptr<plat::HTTPRequestSerializer> serializer) { serializer_ = std::move(serializer); }
  bool disableDNSOptimize() const { return disabled_; }
  void setDisableDNSOptimize(bool disabled) { disabled_ = disabled; }

 private:
  std::shared_ptr<plat::HTTPRequestSerializer> serializer_;
  std::atomic<bool> disabled_{false};
};

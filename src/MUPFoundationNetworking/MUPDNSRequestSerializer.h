#pragma once
// The request serializer that the HTTP managers put around their JSON
// serializer: the wrapped serializer builds the request, then a plain-http
// request whose host may be resolved by the system's own DNS look-up
// (MUPDNSOptimizer::canOptimizeDNS) is marked with "Kxp_dns_optimize:
// enable", unless optimisation is switched off for the process or for this
// serializer. The URL protocol interceptor rewrites marked requests just
// before they are sent.
//
// Thread safety: the per-instance switch is atomic; building requests is as
// thread safe as the wrapped serializer.

#include <atomic>
#include <memory>
#include <optional>

#include "MUPFoundationNetworking/MUPWrappingRequestSerializer.h"

class MUPDNSRequestSerializer : public MUPWrappingRequestSerializer {
public:
    static constexpr const char* kCodingKeySerializer = "serializer";

    // The process-wide switch and host list of MUPDNSOptimizer.
    static void setGlobalDisableDNSOptimize(bool disable);
    static bool isGlobalDisableDNSOptimize();
    static void addDNSOptimizeURL(const std::string& host);
    static void removeDNSOptimizeURL(const std::string& host);

    static std::shared_ptr<MUPDNSRequestSerializer> serializerWithSerializer(
        std::shared_ptr<plat::HTTPRequestSerializer> serializer);

    /// For callers outside the HTTP managers: a copy rewritten to the resolved
    /// address at once (and marked) when optimisation applies; the copy
    /// unrewritten with the rewrite's error when that failed; the request
    /// itself otherwise. Nothing for no request.
    static std::optional<plat::URLRequest> requestBySerializingRequest(const std::optional<plat::URLRequest>& request,
                                                                       plat::Error* error);

    std::string className() const override { return "MUPDNSRequestSerializer"; }

    plat::URLRequest requestWithMethod(const std::string& method, const std::string& URLString,
                                       const plat::Value& parameters, plat::Error* error) override;
    plat::URLRequest requestBySerializingRequest(const plat::URLRequest& request, const plat::Value& parameters,
                                                 plat::Error* error) override;
    /// Same wrapped serializer, same switch.
    std::shared_ptr<plat::HTTPRequestSerializer> copy() const override;

    /// The archived form: the wrapped serializer under "serializer" (the
    /// per-instance switch is not kept).
    plat::Dictionary encodeWithCoder() const;
    static std::shared_ptr<MUPDNSRequestSerializer> initWithCoder(const plat::Dictionary& coder);

    bool disableDNSOptimize() const { return disabled_; }
    void setDisableDNSOptimize(bool disabled) { disabled_ = disabled; }

private:
    /// The request marked when this serializer marks it.
    plat::URLRequest marked(plat::URLRequest request) const;

    std::atomic<bool> disabled_{false};
};

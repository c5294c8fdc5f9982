#pragma once

#include <memory>
#include <string>

#include "TDWDataLayer/TDWJSSyncExport.h"
#include "plat/Object.h"

// "kxp.network": pages read the network state.
//   getStatus -> "WWAN", "WiFi", or "Unknown" (not reachable, not yet known)
// read from the shared reachability monitor. Synchronous.
//
// Thread safety: reads an atomic status; any thread.
class WFMWebNetworkBridge : public plat::Object, public TDWJSSyncExport {
public:
    static std::shared_ptr<WFMWebNetworkBridge> init() { return std::make_shared<WFMWebNetworkBridge>(); }
    WFMWebNetworkBridge();

    std::string className() const override { return "WFMWebNetworkBridge"; }

    plat::Value getStatus(const std::shared_ptr<TDWNativeContextProtocol>& context, const plat::Value& param) const;
};

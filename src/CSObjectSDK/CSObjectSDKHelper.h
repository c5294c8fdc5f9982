#pragma once
// The object-service client's resource bundle: "CSObjectSDKBundle.bundle"
// inside the bundle of the client, when there is one, else that bundle
// itself. Decided once per process; later calls answer the first result.
//
// Thread safety: callable from any thread.

#include <memory>
#include <string>

#include "plat/Bundle.h"

class CSObjectSDKHelper {
public:
    CSObjectSDKHelper() = delete;
    /// `bundle`: the bundle the client's classes live in (the main bundle when null).
    static std::shared_ptr<plat::Bundle> resourceBundle(const std::shared_ptr<plat::Bundle>& bundle = nullptr);
};

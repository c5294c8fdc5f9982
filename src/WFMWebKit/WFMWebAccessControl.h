#pragma once

#include "plat/URLRequest.h"

// Rules about which addresses a framework web view may load. A web view
// without access control loads every address its delegate allows.
//
// Main thread only.
class WFMWebAccessControl {
public:
    virtual ~WFMWebAccessControl() = default;
    // Whether the web view may load the request (asked before the delegate).
    virtual bool canLoadRequest(const plat::URLRequest& request) const = 0;
};

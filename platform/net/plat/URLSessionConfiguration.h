#pragma once
// The settings of a URL session: extra protocol handler classes (asked before
// the process-wide registry), header fields added to every request that lacks
// them, and the default time-out.

#include <vector>

#include "plat/HTTPHeaderFields.h"
#include "plat/URLProtocol.h"

namespace plat {

struct URLSessionConfiguration {
    static URLSessionConfiguration defaultSessionConfiguration() { return {}; }

    std::vector<URLProtocolClass> protocolClasses;
    HTTPHeaderFields HTTPAdditionalHeaders;
    /// Used for requests that keep the default time-out.
    double timeoutIntervalForRequest = 60.0;
    /// Most redirects one task follows before it fails.
    int maximumRedirects = 16;
};

}  // namespace plat

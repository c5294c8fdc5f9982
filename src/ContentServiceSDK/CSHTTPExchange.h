#pragma once
// One blocking HTTP exchange of the content-service client that goes around
// the shared REST manager (host discovery, reachability checks, the
// asynchronous pack, image downloads): a URL session of its own with the
// platform's certificate and host checks left in force.
//
// Thread safe; never call it on the main thread while the caller expects the
// main run loop to turn.

#include <memory>
#include <optional>
#include <string>

#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/HTTPURLResponse.h"
#include "plat/URLRequest.h"

struct CSHTTPResult {
    plat::URLRequest request;
    std::shared_ptr<plat::HTTPURLResponse> response;  ///< null when there was no HTTP answer
    std::optional<plat::Data> body;
    std::optional<plat::Error> error;  ///< transport failure
    int statusCode() const { return response ? response->statusCode() : 0; }
    bool isSuccess() const { return !error && statusCode() >= 200 && statusCode() < 300; }
};

class CSHTTPExchange {
public:
    CSHTTPExchange() = delete;
    /// Sends `request` and waits for the end of the exchange.
    static CSHTTPResult send(const plat::URLRequest& request);
    /// A GET of `url` with `timeout` seconds.
    static CSHTTPResult get(const std::string& url, double timeout = 60);
};

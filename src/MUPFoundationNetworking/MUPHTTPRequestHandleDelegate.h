#pragma once
// A request handler: sees requests before they are sent and is told of
// failed and unauthorised requests. Every hook is optional: the defaults do
// nothing, and the two answering hooks answer nullopt ("not implemented"),
// which makes the pool skip the handler for that hook.
//
// Handlers are called from many threads and must be safe for that.

#include <cstdint>
#include <optional>

#include "plat/Error.h"
#include "plat/URLRequest.h"

class MUPHTTPRequestHandleDelegate {
public:
    virtual ~MUPHTTPRequestHandleDelegate() = default;

    /// Before a request of the HTTP managers is joined or sent; may change it.
    virtual void HandleBeforeRequest(plat::URLRequest& request) {}
    /// Before the URL protocol interceptor sends a request it took over.
    virtual void handleWillSendRequest(plat::URLRequest& request) {}
    /// 1: the handler takes the case and no later handler is asked.
    virtual std::optional<std::int64_t> handleError(const plat::Error& error, const plat::URLRequest& request) {
        return std::nullopt;
    }
    /// 1: the handler takes the case and no later handler is asked.
    virtual std::optional<std::int64_t> handleNoAuthorization(const plat::URLRequest& request) { return std::nullopt; }
};

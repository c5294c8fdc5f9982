#pragma once
// The process-wide registry of request handlers. The HTTP layer calls the
// pool, the pool calls each registered handler in registration order. There
// is exactly one pool: sharedPool() is the only way to reach it.
//
// Thread safety: hooks may be called on any thread. The handler list is
// guarded by the pool's lock, held only to change the list or to take the
// snapshot a hook walks; handlers run outside it, so a handler may add or
// remove handlers, or start requests, from within a hook.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "MUPFoundationNetworking/MUPHTTPRequestHandleDelegate.h"

class MUPHTTPRequestHandlePool {
public:
    using Handler = std::shared_ptr<MUPHTTPRequestHandleDelegate>;

    static MUPHTTPRequestHandlePool& sharedPool();

    MUPHTTPRequestHandlePool(const MUPHTTPRequestHandlePool&) = delete;
    MUPHTTPRequestHandlePool& operator=(const MUPHTTPRequestHandlePool&) = delete;

    /// The handlers in registration order (the same object may stand twice).
    std::vector<Handler> handlers() const;
    void setHandlers(std::vector<Handler> handlers);
    /// Appends; a null handler is ignored.
    void addHandler(const Handler& handler);
    /// Removes every occurrence; a null handler is ignored.
    void removeHandler(const Handler& handler);

    void HandleBeforeRequest(plat::URLRequest& request);
    void handleWillSendRequest(plat::URLRequest& request);
    /// The answer of the handler that took the case (1), else that of the last
    /// handler implementing the hook, 0 when none does.
    std::int64_t handleError(const plat::Error& error, const plat::URLRequest& request);
    std::int64_t handleNoAuthorization(const plat::URLRequest& request);

private:
    MUPHTTPRequestHandlePool() = default;
    /// Walks a snapshot of the handlers until one answers 1.
    template <class Hook>
    std::int64_t askUntilTaken(Hook hook) const;
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

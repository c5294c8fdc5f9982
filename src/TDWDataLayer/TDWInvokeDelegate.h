#pragma once
// The process-wide dispatcher of web-page bridge calls: handlers register
// once and are told of every call's context before its operation runs.
// Handlers are held weakly: a released handler drops out by itself.
//
// Thread safety: registration and dispatch may happen on any thread; the set
// is guarded by the dispatcher's lock, and handlers are called outside it (on
// the calling thread, in no fixed order), so a handler may register others.

#include <memory>
#include <mutex>
#include <vector>

#include "TDWDataLayer/TDWInvokeHandler.h"

class TDWInvokeDelegate {
public:
    /// The one dispatcher, made on first use.
    static TDWInvokeDelegate& instance();

    TDWInvokeDelegate(const TDWInvokeDelegate&) = delete;
    TDWInvokeDelegate& operator=(const TDWInvokeDelegate&) = delete;

    /// Adds the handler (once; a null handler is ignored).
    void addInbokeHandler(const std::shared_ptr<TDWInvokeHandler>& handler);
    /// Passes the context to every live handler.
    void handleInvoke(const std::shared_ptr<TDWNativeContextProtocol>& context);

    /// Live handlers (for tests and diagnostics).
    std::size_t handlerCount() const;

private:
    TDWInvokeDelegate() = default;
    /// Live handlers; drops released ones. Call with the lock held.
    std::vector<std::shared_ptr<TDWInvokeHandler>> liveHandlersLocked() const;

    mutable std::mutex mutex_;
    mutable std::vector<std::weak_ptr<TDWInvokeHandler>> handlers_;  // guarded by mutex_
};

#include "TDWDataLayer/TDWInvokeDelegate.h"

#include <algorithm>

TDWInvokeDelegate& TDWInvokeDelegate::instance() {
    static TDWInvokeDelegate dispatcher;
    return dispatcher;
}

std::vector<std::shared_ptr<TDWInvokeHandler>> TDWInvokeDelegate::liveHandlersLocked() const {
    std::vector<std::shared_ptr<TDWInvokeHandler>> live;
    std::erase_if(handlers_, [&](const std::weak_ptr<TDWInvokeHandler>& weak) {
        auto handler = weak.lock();
        if (!handler) return true;
        live.push_back(std::move(handler));
        return false;
    });
    return live;
}

void TDWInvokeDelegate::addInbokeHandler(const std::shared_ptr<TDWInvokeHandler>& handler) {
    if (!handler) return;
    std::lock_guard lock(mutex_);
    auto live = liveHandlersLocked();
    if (std::find(live.begin(), live.end(), handler) == live.end()) handlers_.push_back(handler);
}

void TDWInvokeDelegate::handleInvoke(const std::shared_ptr<TDWNativeContextProtocol>& context) {
    std::vector<std::shared_ptr<TDWInvokeHandler>> live;
    {
        std::lock_guard lock(mutex_);
        live = liveHandlersLocked();
    }
    for (const auto& handler : live) handler->handleInvoke(context);
}

std::size_t TDWInvokeDelegate::handlerCount() const {
    std::lock_guard lock(mutex_);
    return liveHandlersLocked().size();
}

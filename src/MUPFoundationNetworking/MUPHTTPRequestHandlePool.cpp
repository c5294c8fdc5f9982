#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"

#include <algorithm>

MUPHTTPRequestHandlePool& MUPHTTPRequestHandlePool::sharedPool() {
    static MUPHTTPRequestHandlePool* pool = new MUPHTTPRequestHandlePool();  // lives to the end of the process
    return *pool;
}

std::vector<MUPHTTPRequestHandlePool::Handler> MUPHTTPRequestHandlePool::handlers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handlers_;
}

void MUPHTTPRequestHandlePool::setHandlers(std::vector<Handler> handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_ = std::move(handlers);
}

void MUPHTTPRequestHandlePool::addHandler(const Handler& handler) {
    if (!handler) return;
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_.push_back(handler);
}

void MUPHTTPRequestHandlePool::removeHandler(const Handler& handler) {
    if (!handler) return;
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
}

void MUPHTTPRequestHandlePool::HandleBeforeRequest(plat::URLRequest& request) {
    for (const auto& h : handlers()) h->HandleBeforeRequest(request);
}

void MUPHTTPRequestHandlePool::handleWillSendRequest(plat::URLRequest& request) {
    for (const auto& h : handlers()) h->handleWillSendRequest(request);
}

template <class Hook>
std::int64_t MUPHTTPRequestHandlePool::askUntilTaken(Hook hook) const {
    std::int64_t answer = 0;
    for (const auto& h : handlers()) {
        auto a = hook(*h);
        if (!a) continue;
        answer = *a;
        if (answer == 1) break;
    }
    return answer;
}

std::int64_t MUPHTTPRequestHandlePool::handleError(const plat::Error& error, const plat::URLRequest& request) {
    return askUntilTaken([&](MUPHTTPRequestHandleDelegate& h) { return h.handleError(error, request); });
}

std::int64_t MUPHTTPRequestHandlePool::handleNoAuthorization(const plat::URLRequest& request) {
    return askUntilTaken([&](MUPHTTPRequestHandleDelegate& h) { return h.handleNoAuthorization(request); });
}

#include "ContentServiceSDK/CSDownloadIdentity.h"

std::shared_ptr<MUPDownloadRequestOperation> CSDownloadIdentity::operation() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return operation_;
}

void CSDownloadIdentity::setOperation(std::shared_ptr<MUPDownloadRequestOperation> operation) {
    std::lock_guard<std::mutex> lock(mutex_);
    operation_ = std::move(operation);
}

void CSDownloadIdentity::cancel() {
    if (auto op = operation()) {
        op->cancel();
        op->deleteTempFileWithError(nullptr);
    }
}

void CSDownloadIdentity::pause() {
    if (auto op = operation()) op->pause();
}

void CSDownloadIdentity::resume() {
    if (auto op = operation()) op->resume();
}

void CSDownloadIdentity::start() {
    if (auto op = operation()) op->start();
}

bool CSDownloadIdentity::isExecuting() const {
    auto op = operation();
    return op && op->isExecuting();
}

bool CSDownloadIdentity::isPaused() const {
    auto op = operation();
    return op && op->isPaused();
}

std::shared_ptr<plat::HTTPURLResponse> CSDownloadIdentity::response() const {
    auto op = operation();
    return op ? op->HTTPResponse() : nullptr;
}

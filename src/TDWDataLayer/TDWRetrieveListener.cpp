#include "TDWDataLayer/TDWRetrieveListener.h"

void TDWRetrieveListener::setOnError(ErrorBlock block) {
    std::lock_guard lock(mutex_);
    onError_ = std::move(block);
}

void TDWRetrieveListener::setDone(DoneBlock block) {
    std::lock_guard lock(mutex_);
    done_ = std::move(block);
}

TDWRetrieveListener::ErrorBlock TDWRetrieveListener::onError() const {
    std::lock_guard lock(mutex_);
    return onError_;
}

TDWRetrieveListener::DoneBlock TDWRetrieveListener::done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

void TDWRetrieveListener::reportError(const plat::Error& error) const {
    if (auto block = onError()) block(error);
}

void TDWRetrieveListener::reportDone() const {
    if (auto block = done()) block();
}

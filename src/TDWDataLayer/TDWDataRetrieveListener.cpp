#include "TDWDataLayer/TDWDataRetrieveListener.h"

std::shared_ptr<TDWDataRetrieveListener> TDWDataRetrieveListener::init() {
    return std::make_shared<TDWDataRetrieveListener>();
}

void TDWDataRetrieveListener::setOnCacheDataRetrieve(DataBlock block) {
    std::lock_guard lock(mutex_);
    onCache_ = std::move(block);
}

void TDWDataRetrieveListener::setOnServerDataRetrieve(DataBlock block) {
    std::lock_guard lock(mutex_);
    onServer_ = std::move(block);
}

TDWDataRetrieveListener::DataBlock TDWDataRetrieveListener::onCacheDataRetrieve() const {
    std::lock_guard lock(mutex_);
    return onCache_;
}

TDWDataRetrieveListener::DataBlock TDWDataRetrieveListener::onServerDataRetrieve() const {
    std::lock_guard lock(mutex_);
    return onServer_;
}

void TDWDataRetrieveListener::reportCacheData(const plat::Value& data) const {
    if (auto block = onCacheDataRetrieve()) block(data);
}

void TDWDataRetrieveListener::reportServerData(const plat::Value& data) const {
    if (auto block = onServerDataRetrieve()) block(data);
}

#include "TDWDataLayer/TDWListDataRetrieveListener.h"

std::shared_ptr<TDWListDataRetrieveListener> TDWListDataRetrieveListener::init() {
    return std::make_shared<TDWListDataRetrieveListener>();
}

void TDWListDataRetrieveListener::setOnCacheDataRetrieve(CacheBlock block) {
    std::lock_guard lock(mutex_);
    onCache_ = std::move(block);
}

void TDWListDataRetrieveListener::setOnCacheDataRetrieve(RowsBlock block) {
    setOnCacheDataRetrieve(
        block ? CacheBlock([block](const plat::Value& rows, const plat::Dictionary&, bool) { block(rows); })
              : CacheBlock());
}

void TDWListDataRetrieveListener::setOnServerDataRetrieve(ServerBlock block) {
    std::lock_guard lock(mutex_);
    onServer_ = std::move(block);
}

void TDWListDataRetrieveListener::setOnServerDataRetrieve(RowsBlock block) {
    setOnServerDataRetrieve(
        block ? ServerBlock([block](const plat::Value& rows, const plat::Dictionary&) { block(rows); })
              : ServerBlock());
}

TDWListDataRetrieveListener::CacheBlock TDWListDataRetrieveListener::onCacheDataRetrieve() const {
    std::lock_guard lock(mutex_);
    return onCache_;
}

TDWListDataRetrieveListener::ServerBlock TDWListDataRetrieveListener::onServerDataRetrieve() const {
    std::lock_guard lock(mutex_);
    return onServer_;
}

void TDWListDataRetrieveListener::reportCacheData(const plat::Value& rows, const plat::Dictionary& values,
                                                  bool isDue) const {
    if (auto block = onCacheDataRetrieve()) block(rows, values, isDue);
}

void TDWListDataRetrieveListener::reportServerData(const plat::Value& rows, const plat::Dictionary& values) const {
    if (auto block = onServerDataRetrieve()) block(rows, values);
}

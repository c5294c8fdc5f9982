#include "TDWDataLayer/TDWIncrementCacheDao.h"

#include "TDWDataLayer/TDWCacheProxy.h"

plat::Status TDWIncrementCacheDao::triggerSynchronize(const plat::Value& params) {
    std::lock_guard lock(synchronizeMutex_);
    tickChanged_ = false;  // a failed run reports no change
    auto dataLayer = listDataLayer();
    if (!dataLayer) return noDataSourceError("list");
    auto request = prepareRead(*dataLayer, params);
    markListBound();
    auto changed = TDWCacheProxy::synchronize(*request);
    if (!changed) return changed.error();
    tickChanged_ = *changed;
    return {};
}

bool TDWIncrementCacheDao::isFirstIncrementFinished(const plat::Value& params) {
    auto dataLayer = listDataLayer();
    if (!dataLayer) return false;
    // A layer of its own, so that reads under way keep their arguments.
    auto scratch = TDWDataLayerBase::layerWithDefine(dataLayer->dataSourceDefine());
    auto request = prepareRead(*scratch, params);
    return request && TDWCacheProxy::isFirstIncrementFinished(*request);
}

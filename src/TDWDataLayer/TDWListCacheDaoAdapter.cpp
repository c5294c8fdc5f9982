#include "TDWDataLayer/TDWListCacheDaoAdapter.h"

#include "TDWDataLayer/TDWListDataRetrieveListener.h"

TDWListCacheDaoAdapter::TDWListCacheDaoAdapter(std::shared_ptr<TDWCacheDao> dao) : dao_(std::move(dao)) {}

void TDWListCacheDaoAdapter::retrieveListDataWithListener(const std::shared_ptr<WFMListDataRetrieveListener>& listener,
                                                          const std::optional<plat::Dictionary>& params,
                                                          bool isForcedRequest) {
    if (!dao_ || !listener) return;
    auto inner = TDWListDataRetrieveListener::init();
    inner->setOnCacheDataRetrieve(
        [listener](const plat::Value& rows) { listener->cacheDataRetrieved(rows.asArray()); });
    inner->setOnServerDataRetrieve(
        [listener](const plat::Value& rows) { listener->serverDataRetrieved(rows.asArray()); });
    inner->setOnError([listener](const plat::Error& error) { listener->failed(error); });
    inner->setDone([listener] { listener->finished(); });
    dao_->retrieveListDataWithListener(inner, params ? plat::Value(*params) : plat::Value(), isForcedRequest);
}

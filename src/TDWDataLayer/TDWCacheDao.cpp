#include "TDWDataLayer/TDWCacheDao.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "TDWDataLayer/TDWCacheProxy.h"
#include "TDWDataLayer/TDWCacheStore.h"
#include "TDWDataLayer/TDWDbManager.h"
#include "TDWDataLayer/TDWEnvironment.h"
#include "plat/ModelMapper.h"

namespace {

/// The first item of a detail answer: of a list, of its "items", else itself.
plat::Value firstItem(const plat::Value& answer) {
    if (answer.isArray()) return answer[0];
    if (answer["items"].isArray()) return answer["items"][0];
    return answer;
}

}  // namespace

plat::Error TDWCacheDao::noDataSourceError(const char* which) {
    return plat::Error::make(TDWDataLayerErrorDomain, TDWDataLayerErrorNoDataSource,
                             std::string("the object defines no ") + which + " data source");
}

std::shared_ptr<TDWDataLayerBase> TDWCacheDao::layer(std::shared_ptr<TDWDataLayerBase>& slot,
                                                     const plat::Value& definition) {
    std::lock_guard lock(mutex_);
    if (slot) return slot;
    if (definition.isNilOrNull()) return nullptr;
    auto define = TDWDataSourceDefine::defineWithDictionary(definition);
    if (!define) {
        MUPLogError("%@: %@", className(), define.error().localizedDescription());
        return nullptr;
    }
    slot = TDWDataLayerBase::layerWithDefine(std::move(*define));
    return slot;
}

std::shared_ptr<TDWDataLayerBase> TDWCacheDao::listDataLayer() { return layer(listLayer_, listDataSourceDefine()); }

std::shared_ptr<TDWDataLayerBase> TDWCacheDao::detailDataLayer() {
    return layer(detailLayer_, detailDataSourceDefine());
}

std::optional<TDWDataSourceRequest> TDWCacheDao::prepareRead(TDWDataLayerBase& dataLayer, const plat::Value& params) {
    std::lock_guard lock(prepareMutex_);
    return bindLocked(dataLayer, params);
}

std::optional<TDWDataSourceRequest> TDWCacheDao::bindLocked(TDWDataLayerBase& dataLayer, const plat::Value& params) {
    dataLayer.reset();
    dataLayer.bindArguments(plat::Value(TDWEnvironment::commonArguments()));
    bindParam(dataLayer);
    dataLayer.bindArguments(params);
    return dataLayer.request(TDWEnvironment::currentMemberKey());
}

void TDWCacheDao::retrieveListDataWithListener(const std::shared_ptr<TDWListDataRetrieveListener>& listener,
                                               const plat::Value& params, bool isForcedRequest) {
    {
        std::lock_guard lock(mutex_);
        ++listReadCount_;
    }
    auto dataLayer = listDataLayer();
    std::optional<TDWDataSourceRequest> request;
    if (dataLayer) {
        request = prepareRead(*dataLayer, params);
        dataLayer->setCurrentPage(0);
        markListBound();
    }
    auto reporter = listener ? listener : TDWListDataRetrieveListener::init();
    TDWCacheProxy::queue()->async([request = std::move(request), reporter, isForcedRequest] {
        if (!request) {
            reporter->reportError(noDataSourceError("list"));
            reporter->reportDone();
            return;
        }
        TDWCacheProxy::readList(*request, *reporter, isForcedRequest);
    });
}

void TDWCacheDao::nextPageWithListener(const std::shared_ptr<TDWListDataRetrieveListener>& listener) {
    auto dataLayer = listDataLayer();
    std::optional<TDWDataSourceRequest> request;
    std::int64_t page = 0;
    if (dataLayer) {
        if (dataLayer->currentPage() < 0) {
            prepareRead(*dataLayer, plat::Value());
            markListBound();
        }
        page = dataLayer->currentPage() + 1;
        dataLayer->setCurrentPage(page);
        request = dataLayer->request(TDWEnvironment::currentMemberKey());
    }
    auto reporter = listener ? listener : TDWListDataRetrieveListener::init();
    TDWCacheProxy::queue()->async([request = std::move(request), reporter, dataLayer, page] {
        if (!request) {
            reporter->reportError(noDataSourceError("list"));
            reporter->reportDone();
            return;
        }
        if (!TDWCacheProxy::readPage(*request, *reporter, page) && dataLayer->currentPage() == page) {
            dataLayer->setCurrentPage(page - 1);
        }
    });
}

void TDWCacheDao::getModelWithListener(const std::shared_ptr<TDWDataRetrieveListener>& listener,
                                       const plat::Value& params, bool isForced) {
    auto dataLayer = detailDataLayer();
    std::optional<TDWDataSourceRequest> request;
    if (dataLayer) request = prepareRead(*dataLayer, params);
    auto reporter = listener ? listener : TDWDataRetrieveListener::init();
    TDWCacheProxy::queue()->async([request = std::move(request), reporter, isForced] {
        if (!request) {
            reporter->reportError(noDataSourceError("detail"));
            reporter->reportDone();
            return;
        }
        TDWCacheProxy::readDetail(*request, *reporter, isForced);
    });
}

plat::Value TDWCacheDao::mapped(const plat::Value& json, const std::string& modelClass, plat::Error* error) {
    if (modelClass.empty() || json.isNilOrNull()) return json;
    plat::Error failure;
    plat::Value result;
    if (json.isArray()) {
        auto models = plat::ModelMapper::modelsOfClass(modelClass, json, &failure);
        if (models) result = plat::Value(std::move(*models));
    } else {
        result = plat::Value(plat::ModelMapper::modelOfClass(modelClass, json, &failure));
    }
    if (result.isNil() && error) *error = failure;
    return result;
}

plat::Value TDWCacheDao::list(const plat::Value& parameters, const std::string& modelClass, plat::Error* error) {
    auto dataLayer = listDataLayer();
    if (!dataLayer) {
        if (error) *error = noDataSourceError("list");
        return plat::Value();
    }
    auto request = prepareRead(*dataLayer, parameters);
    auto rows = TDWCacheProxy::readNow(*request, false);
    if (!rows) {
        if (error) *error = rows.error();
        return plat::Value();
    }
    return mapped(*rows, modelClass, error);
}

plat::Value TDWCacheDao::get(const plat::Value& parameters, const std::string& modelClass, plat::Error* error) {
    return get(parameters, modelClass, error, false);
}

plat::Value TDWCacheDao::get(const plat::Value& parameters, const std::string& modelClass, plat::Error* error,
                             bool forceRequest) {
    auto dataLayer = detailDataLayer();
    if (!dataLayer) {
        if (error) *error = noDataSourceError("detail");
        return plat::Value();
    }
    auto request = prepareRead(*dataLayer, parameters);
    auto answer = TDWCacheProxy::readNow(*request, forceRequest);
    if (!answer) {
        if (error) *error = answer.error();
        return plat::Value();
    }
    return mapped(firstItem(*answer), modelClass, error);
}

void TDWCacheDao::markListBound() {
    std::lock_guard lock(mutex_);
    listBound_ = true;
}

void TDWCacheDao::bindListArguments(const plat::Value& params) {
    auto dataLayer = listDataLayer();
    if (!dataLayer) return;
    prepareRead(*dataLayer, params);
    markListBound();
}

std::optional<std::pair<TDWCacheStore, TDWCacheKey>> TDWCacheDao::searchSource() {
    auto dataLayer = listDataLayer();
    auto queue = TDWDbManager::sharedInstance().getDatabaseQueue();
    if (!dataLayer || !queue) return std::nullopt;
    std::optional<TDWDataSourceRequest> request;
    {
        // A search never spans the URLs of the source: unbound, it looks at the
        // URL of the object's own arguments.
        std::lock_guard bindLock(prepareMutex_);
        bool bound = false;
        {
            std::lock_guard lock(mutex_);
            bound = listBound_;
        }
        request =
            bound ? dataLayer->request(TDWEnvironment::currentMemberKey()) : bindLocked(*dataLayer, plat::Value());
    }
    if (!request) return std::nullopt;
    return std::make_pair(TDWCacheStore(std::move(queue)), request->cacheKey());
}

plat::Value TDWCacheDao::searchListCache(const TDWCacheCondition& condition, std::int64_t page, std::int64_t pageSize) {
    auto source = searchSource();
    if (!source) return plat::Value(plat::Array{});
    auto rows = source->first.searchRows(source->second, condition, page, pageSize);
    if (!rows) {
        MUPLogError("cache search failed: %@", rows.error().localizedDescription());
        return plat::Value(plat::Array{});
    }
    return plat::Value(std::move(*rows));
}

std::int64_t TDWCacheDao::searchCountForListCache(const TDWCacheCondition& condition) {
    auto source = searchSource();
    if (!source) return 0;
    auto count = source->first.countRows(source->second, condition);
    if (!count) {
        MUPLogError("cache count failed: %@", count.error().localizedDescription());
        return 0;
    }
    return *count;
}

std::int64_t TDWCacheDao::listReadCount() const {
    std::lock_guard lock(mutex_);
    return listReadCount_;
}

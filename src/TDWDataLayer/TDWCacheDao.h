#pragma once
// A REST data-access object whose reads go through cached data sources. A
// subclass answers listDataSourceDefine() and/or detailDataSourceDefine()
// (JSON definitions, see TDWDataSourceDefine; Nil: no such read) and may bind
// its own arguments in bindParam() (the user centre binds "BaseUrl" there).
//
// Every read binds, in this order: the common arguments (TDWEnvironment:
// "uid" of the signed-in user and the process-wide ones), bindParam(), the
// call's parameters. Stored answers belong to the signed-in user: the next
// account never reads them.
//
// Listener reads return at once and report on the data layer's own queue
// (see TDWCacheProxy for the order of reports). A read does not keep the
// data-access object alive; it keeps the listener until done.
//
// The blocking get() and list() replace the REST forms for this object:
// a fresh stored answer, else the server's, else (network down) the stored
// one; call them off the main thread.
//
// Thread safety: every member may be called from any thread.

#include <memory>
#include <mutex>

#include "TDWDataLayer/TDWCacheCondition.h"
#include "TDWDataLayer/TDWCacheStore.h"
#include "TDWDataLayer/TDWDataLayerBase.h"
#include "TDWDataLayer/TDWDataRetrieveListener.h"
#include "TDWDataLayer/TDWListDataRetrieveListener.h"
#include "TDWDataLayer/TDWRestDao.h"

class TDWCacheDao : public TDWRestDao {
public:
    std::string className() const override { return "TDWCacheDao"; }

    /// The definition of the list read; Nil (the base) for none.
    virtual plat::Value listDataSourceDefine() const { return plat::Value(); }
    /// The definition of the detail read; Nil (the base) for none.
    virtual plat::Value detailDataSourceDefine() const { return plat::Value(); }
    /// Binds the object's own arguments into a layer before a read; the base
    /// binds nothing.
    virtual void bindParam(TDWDataLayerBase& dataLayer) {}

    /// The list layer and the detail layer, made from the definitions on first
    /// use; null when the object defines no such read (or the definition is
    /// invalid, which is logged).
    std::shared_ptr<TDWDataLayerBase> listDataLayer();
    std::shared_ptr<TDWDataLayerBase> detailDataLayer();

    /// Reads the first page of the list through the cache.
    void retrieveListDataWithListener(const std::shared_ptr<TDWListDataRetrieveListener>& listener,
                                      const plat::Value& params, bool isForcedRequest);
    /// Reads the page after the last one read (the first page before any read)
    /// from the server, with the arguments of the last list read.
    void nextPageWithListener(const std::shared_ptr<TDWListDataRetrieveListener>& listener);
    /// Reads the detail answer through the cache.
    void getModelWithListener(const std::shared_ptr<TDWDataRetrieveListener>& listener, const plat::Value& params,
                              bool isForced);

    /// Blocking list read: the rows mapped to the class (the JSON rows without one).
    plat::Value list(const plat::Value& parameters, const std::string& modelClass, plat::Error* error) override;
    /// Blocking detail read (not forced): the first item of the answer mapped to
    /// the class (its JSON without one).
    plat::Value get(const plat::Value& parameters, const std::string& modelClass, plat::Error* error) override;
    plat::Value get(const plat::Value& parameters, const std::string& modelClass, plat::Error* error,
                    bool forceRequest);

    /// Binds the list layer as a list read with `params` would (common
    /// arguments, bindParam, `params`) without reading, so that searches look
    /// at the rows of that URL.
    void bindListArguments(const plat::Value& params);
    /// One page (from 0) of the signed-in user's stored list rows of this
    /// object's list source that match the condition, without network. Only
    /// the rows of the list layer's bound URL are searched: that of the last
    /// list read, synchronisation or bindListArguments, else the URL bound
    /// from the common arguments and bindParam alone.
    plat::Value searchListCache(const TDWCacheCondition& condition, std::int64_t page, std::int64_t pageSize);
    /// The number of matching rows.
    std::int64_t searchCountForListCache(const TDWCacheCondition& condition);

    /// How many list reads were started.
    std::int64_t listReadCount() const;

protected:
    /// Resets the layer and binds common arguments, bindParam and `params`;
    /// the request of the read for the signed-in user.
    std::optional<TDWDataSourceRequest> prepareRead(TDWDataLayerBase& layer, const plat::Value& params);
    static plat::Error noDataSourceError(const char* which);
    /// Records that the list layer holds the arguments of a read (searches
    /// are then limited to its bound URL).
    void markListBound();

private:
    std::shared_ptr<TDWDataLayerBase> layer(std::shared_ptr<TDWDataLayerBase>& slot, const plat::Value& definition);
    /// prepareRead's binding; the caller holds prepareMutex_.
    std::optional<TDWDataSourceRequest> bindLocked(TDWDataLayerBase& layer, const plat::Value& params);
    /// The store and the key of the rows a search looks at.
    std::optional<std::pair<TDWCacheStore, TDWCacheKey>> searchSource();
    static plat::Value mapped(const plat::Value& json, const std::string& modelClass, plat::Error* error);

    std::mutex prepareMutex_;  // one read binds its layer at a time
    mutable std::mutex mutex_;
    std::shared_ptr<TDWDataLayerBase> listLayer_;    // guarded by mutex_
    std::shared_ptr<TDWDataLayerBase> detailLayer_;  // guarded by mutex_
    std::int64_t listReadCount_ = 0;                 // guarded by mutex_
    bool listBound_ = false;                         // guarded by mutex_
};

#pragma once
// The listener of a cached list read. The data callbacks receive the rows
// (an array of JSON dictionaries; in "detail" mode an array whose one element
// is the stored answer), followed by the data-source-wide values (the
// answer's entries other than "items") and, for cached data, a flag that is
// true when the copy is due (the server is asked next). Callers that want
// only the rows set the one-argument form.
//
// Thread safety: as TDWRetrieveListener.

#include <memory>

#include "TDWDataLayer/TDWRetrieveListener.h"
#include "plat/Value.h"

class TDWListDataRetrieveListener : public TDWRetrieveListener {
public:
    using CacheBlock = std::function<void(const plat::Value& rows, const plat::Dictionary& values, bool isDue)>;
    using ServerBlock = std::function<void(const plat::Value& rows, const plat::Dictionary& values)>;
    using RowsBlock = std::function<void(const plat::Value& rows)>;

    static std::shared_ptr<TDWListDataRetrieveListener> init();
    std::string className() const override { return "TDWListDataRetrieveListener"; }

    void setOnCacheDataRetrieve(CacheBlock block);
    void setOnCacheDataRetrieve(RowsBlock block);
    void setOnServerDataRetrieve(ServerBlock block);
    void setOnServerDataRetrieve(RowsBlock block);
    CacheBlock onCacheDataRetrieve() const;
    ServerBlock onServerDataRetrieve() const;

    void reportCacheData(const plat::Value& rows, const plat::Dictionary& values, bool isDue) const;
    void reportServerData(const plat::Value& rows, const plat::Dictionary& values) const;

private:
    CacheBlock onCache_;
    ServerBlock onServer_;
};

#pragma once
// The listener of a cached read of one answer ("detail" mode): the data
// callbacks receive the answer (a JSON dictionary as the server sent it).
//
// Thread safety: as TDWRetrieveListener.

#include <memory>

#include "TDWDataLayer/TDWRetrieveListener.h"
#include "plat/Value.h"

class TDWDataRetrieveListener : public TDWRetrieveListener {
public:
    using DataBlock = std::function<void(const plat::Value& data)>;

    static std::shared_ptr<TDWDataRetrieveListener> init();
    std::string className() const override { return "TDWDataRetrieveListener"; }

    void setOnCacheDataRetrieve(DataBlock block);
    void setOnServerDataRetrieve(DataBlock block);
    DataBlock onCacheDataRetrieve() const;
    DataBlock onServerDataRetrieve() const;

    void reportCacheData(const plat::Value& data) const;
    void reportServerData(const plat::Value& data) const;

private:
    DataBlock onCache_;
    DataBlock onServer_;
};

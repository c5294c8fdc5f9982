#pragma once
// Lets the data centre's list providers read through a cached data-access
// object: the data centre sits below the data access layer and names only the
// small list-read interface it needs, which this adapter implements over a
// TDWCacheDao.

#include <memory>

#include "TDWDataLayer/TDWCacheDao.h"
#include "WFMContentProvider/WFMListCacheDao.h"

class TDWListCacheDaoAdapter : public WFMListCacheDao {
public:
    explicit TDWListCacheDaoAdapter(std::shared_ptr<TDWCacheDao> dao);

    /// Reads through the data-access object; cache rows, server rows, errors
    /// and the end of the read reach the listener on the data layer's queue.
    void retrieveListDataWithListener(const std::shared_ptr<WFMListDataRetrieveListener>& listener,
                                      const std::optional<plat::Dictionary>& params, bool isForcedRequest) override;

    const std::shared_ptr<TDWCacheDao>& dao() const { return dao_; }

private:
    std::shared_ptr<TDWCacheDao> dao_;
};

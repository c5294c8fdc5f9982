#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WFMContentProvider/WFMListCacheDao.h"
#include "WFMContentProvider/WFMListDataProviderBase.h"

// A list provider over a cached data-access object: a query starts a list
// read and waits for its first report (blocking the calling thread, so call
// it off the main thread). Rows fetched from the server also tell the list
// observers, so they query again; rows arriving after the query returned
// are kept for the next query and do not change the cursor already given.
class WFMDefaultListCacheDaoProvider : public WFMListDataProviderBase {
public:
    // Null (logged) without a data-access object.
    static std::shared_ptr<WFMDefaultListCacheDaoProvider> initWithName(const std::string& name,
                                                                        std::vector<std::string> filters,
                                                                        std::shared_ptr<WFMListCacheDao> cacheDao);

    std::string getProviderName() override { return name_; }
    std::vector<std::string> getProviderFilter() override { return filters_; }

    // No condition, page -1, page size -1.
    std::shared_ptr<WFMCursorProtocol> query() override;
    // With a condition and page and page size above 0 the read's parameters
    // are the condition with "offset" (the page) and "litmit" (the page
    // size). Answers a cursor over the first list reported, nil when the
    // read ended (error or done) without one.
    std::shared_ptr<WFMCursorProtocol> query(const std::optional<plat::Dictionary>& condition, std::int64_t page,
                                             std::int64_t pageSize) override;

    std::string className() const override { return "WFMDefaultListCacheDaoProvider"; }

    struct Token {};
    WFMDefaultListCacheDaoProvider(Token, std::string name, std::vector<std::string> filters,
                                   std::shared_ptr<WFMListCacheDao> cacheDao);

private:
    const std::string name_;
    const std::vector<std::string> filters_;
    const std::shared_ptr<WFMListCacheDao> cacheDao_;
};

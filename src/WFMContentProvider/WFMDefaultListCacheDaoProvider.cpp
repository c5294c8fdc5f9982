#include "WFMContentProvider/WFMDefaultListCacheDaoProvider.h"

#include <mutex>

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMContentProvider/WFMListCursor.h"
#include "plat/Semaphore.h"

namespace {
// What the read has reported so far; shared with its callbacks, which may
// run after the query has returned.
struct ReadHolder {
    plat::Semaphore signal{0};
    std::mutex mutex;
    std::optional<plat::Array> list;

    void keep(const plat::Array& rows) {
        std::lock_guard lock(mutex);
        list = rows;
    }
    std::optional<plat::Array> current() {
        std::lock_guard lock(mutex);
        return list;
    }
};
}  // namespace

std::shared_ptr<WFMDefaultListCacheDaoProvider> WFMDefaultListCacheDaoProvider::initWithName(
    const std::string& name, std::vector<std::string> filters, std::shared_ptr<WFMListCacheDao> cacheDao) {
    if (!cacheDao) {
        MUPLogError("CacheDao 为 nil。");
        return nullptr;
    }
    return std::make_shared<WFMDefaultListCacheDaoProvider>(Token{}, name, std::move(filters), std::move(cacheDao));
}

WFMDefaultListCacheDaoProvider::WFMDefaultListCacheDaoProvider(Token, std::string name,
                                                               std::vector<std::string> filters,
                                                               std::shared_ptr<WFMListCacheDao> cacheDao)
    : name_(std::move(name)), filters_(std::move(filters)), cacheDao_(std::move(cacheDao)) {}

std::shared_ptr<WFMCursorProtocol> WFMDefaultListCacheDaoProvider::query() { return query(plat::Dictionary{}, -1, -1); }

std::shared_ptr<WFMCursorProtocol> WFMDefaultListCacheDaoProvider::query(
    const std::optional<plat::Dictionary>& condition, std::int64_t page, std::int64_t pageSize) {
    auto holder = std::make_shared<ReadHolder>();
    auto listener = std::make_shared<WFMListDataRetrieveListener>();
    listener->setOnError([holder](const plat::Error&) { holder->signal.signal(); });
    listener->setOnCacheDataRetrieve([holder](const plat::Array& rows) {
        holder->keep(rows);
        holder->signal.signal();
    });
    auto weakSelf = this->weakSelf<WFMDefaultListCacheDaoProvider>();
    listener->setOnServerDataRetrieve([holder, weakSelf](const plat::Array& rows) {
        holder->keep(rows);
        if (auto self = weakSelf.lock()) self->notifyChange();
        holder->signal.signal();
    });
    // The read always ends with done: the wait ends there even when nothing else was reported.
    listener->setDone([holder] { holder->signal.signal(); });

    std::optional<plat::Dictionary> params = condition;
    if (condition && page > 0 && pageSize > 0) {
        params->set("offset", plat::Value(page));
        params->set("litmit", plat::Value(pageSize));
    }
    cacheDao_->retrieveListDataWithListener(listener, params, false);
    holder->signal.wait();

    auto list = holder->current();
    if (!list) return nullptr;
    return WFMListCursor::initWithData(std::move(*list));
}

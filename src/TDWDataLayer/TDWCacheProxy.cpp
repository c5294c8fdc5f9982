#include "TDWDataLayer/TDWCacheProxy.h"

#include <cstdlib>

#include "MUPFoundationProfiler/MUPLog.h"
#include "TDWDataLayer/TDWDbManager.h"
#include "plat/Clock.h"
#include "plat/URLError.h"

namespace {

std::optional<TDWCacheStore> openStore() {
    auto queue = TDWDbManager::sharedInstance().getDatabaseQueue();
    if (!queue) return std::nullopt;
    return TDWCacheStore(std::move(queue));
}

/// A stored copy and whether it is due.
struct StoredCopy {
    TDWCacheEntry entry;
    plat::Value rows;  // list sources: the first page; detail sources: [answer]
    bool isDue = true;
};

std::optional<StoredCopy> readStoredCopy(const TDWCacheStore& store, const TDWDataSourceRequest& request,
                                         const TDWCacheKey& key) {
    auto entry = store.readEntry(key);
    if (!entry) {
        MUPLogError("cache read of %@ failed: %@", key.url, entry.error().localizedDescription());
        return std::nullopt;
    }
    if (!*entry) return std::nullopt;
    StoredCopy copy{std::move(**entry), plat::Value(), true};
    if (request.define().isDetail()) {
        if (copy.entry.body.isNilOrNull()) return std::nullopt;
        copy.rows = plat::Value::array({copy.entry.body});
    } else {
        const TDWPageWindow window = request.pageWindow();
        auto rows = store.readRows(key, window.start, window.count);
        // A later page that was never stored is no copy (an empty first page is).
        if (!rows || (window.start > 0 && rows->empty())) return std::nullopt;
        copy.rows = plat::Value(std::move(*rows));
    }
    copy.isDue = plat::Clock::now() - copy.entry.storedAt >= request.define().expire();
    return copy;
}

/// Stores the rows of a list page the server answered. The rows of an
/// incremental source are the ones its synchronisation keeps: a read merges
/// into them by "key_field" and never drops any. Otherwise the first page
/// replaces the stored list and a later page replaces the rows from its
/// offset on.
void storeListPage(TDWCacheStore& store, const TDWDataSourceRequest& request, const TDWCacheKey& key, std::int64_t page,
                   const TDWListAnswer& list) {
    const auto& define = request.define();
    plat::Status stored;
    if (define.isIncrement()) {
        auto merged = store.mergeRows(key, list.rows, define.keyField());
        if (!merged) stored = merged.error();
    } else if (const std::int64_t start = request.pageWindow(page).start; start == 0) {
        stored = store.storeFirstPage(key, list.rows, plat::Value(list.values), define.keyField(), plat::Clock::now());
    } else {
        stored = store.storePage(key, start, list.rows, define.keyField());
    }
    if (!stored) MUPLogError("cache write of %@ failed: %@", key.url, stored.error().localizedDescription());
}

/// Stores a server answer as the new copy; the rows and values to report.
TDWListAnswer storeAnswer(TDWCacheStore* store, const TDWDataSourceRequest& request, const TDWCacheKey& key,
                          const plat::Value& answer) {
    if (request.define().isDetail()) {
        if (store) {
            if (auto stored = store->storeDetail(key, answer, plat::Clock::now()); !stored) {
                MUPLogError("cache write of %@ failed: %@", key.url, stored.error().localizedDescription());
            }
        }
        return TDWListAnswer{plat::Array{answer}, {}};
    }
    TDWListAnswer list = TDWListAnswer::fromAnswer(answer);
    if (store) storeListPage(*store, request, key, 0, list);
    return list;
}

plat::Dictionary valuesOf(const StoredCopy& copy) { return copy.entry.body.asDictionary(); }

/// The read behind list and detail listeners: unless forced, a stored copy goes
/// to `onStored` and ends the read when it is not due; otherwise the server's
/// answer is stored and goes to `onServer` (stored rows and values, raw answer),
/// or its failure is reported. The read always ends with reportDone.
template <class Listener, class OnStored, class OnServer>
void readStoredThenServer(const TDWDataSourceRequest& request, const Listener& listener, bool forced, OnStored onStored,
                          OnServer onServer) {
    auto store = openStore();
    const TDWCacheKey key = request.cacheKey();
    if (!forced && store) {
        if (auto copy = readStoredCopy(*store, request, key)) {
            onStored(*copy);
            if (!copy->isDue) {
                listener.reportDone();
                return;
            }
        }
    }
    auto answer = request.fetch(0);
    if (!answer) {
        listener.reportError(answer.error());
    } else {
        onServer(storeAnswer(store ? &*store : nullptr, request, key, *answer), *answer);
    }
    listener.reportDone();
}

bool isNetworkFailure(const plat::Error& error) { return error.domain() == plat::kURLErrorDomain; }

/// The greater of two ticks: numerically when both are numbers, else as text.
std::string laterTick(const std::string& a, const plat::Value& candidate) {
    if (!candidate.isString() && !candidate.isNumber()) return a;
    std::string b = candidate.asString();
    char* endA = nullptr;
    char* endB = nullptr;
    double na = std::strtod(a.c_str(), &endA);
    double nb = std::strtod(b.c_str(), &endB);
    if (!a.empty() && !b.empty() && *endA == '\0' && *endB == '\0') return nb > na ? b : a;
    return b > a ? b : a;
}

}  // namespace

const std::shared_ptr<plat::DispatchQueue>& TDWCacheProxy::queue() {
    static const std::shared_ptr<plat::DispatchQueue> q = plat::DispatchQueue::makeConcurrent(kQueueLabel);
    return q;
}

void TDWCacheProxy::readList(const TDWDataSourceRequest& request, const TDWListDataRetrieveListener& listener,
                             bool forced) {
    readStoredThenServer(
        request, listener, forced,
        [&](const StoredCopy& copy) { listener.reportCacheData(copy.rows, valuesOf(copy), copy.isDue); },
        [&](TDWListAnswer list, const plat::Value&) {
            listener.reportServerData(plat::Value(std::move(list.rows)), list.values);
        });
}

bool TDWCacheProxy::readPage(const TDWDataSourceRequest& request, const TDWListDataRetrieveListener& listener,
                             std::int64_t page) {
    auto answer = request.fetch(page);
    bool read = answer.ok();
    if (!answer) {
        listener.reportError(answer.error());
    } else {
        TDWListAnswer list = TDWListAnswer::fromAnswer(*answer);
        if (auto store = openStore()) storeListPage(*store, request, request.cacheKey(), page, list);
        listener.reportServerData(plat::Value(std::move(list.rows)), list.values);
    }
    listener.reportDone();
    return read;
}

void TDWCacheProxy::readDetail(const TDWDataSourceRequest& request, const TDWDataRetrieveListener& listener,
                               bool forced) {
    readStoredThenServer(
        request, listener, forced, [&](const StoredCopy& copy) { listener.reportCacheData(copy.entry.body); },
        [&](TDWListAnswer, const plat::Value& answer) { listener.reportServerData(answer); });
}

plat::Result<plat::Value> TDWCacheProxy::readNow(const TDWDataSourceRequest& request, bool forced) {
    auto store = openStore();
    const TDWCacheKey key = request.cacheKey();
    std::optional<StoredCopy> copy;
    if (store) copy = readStoredCopy(*store, request, key);
    auto stored = [&] { return request.define().isDetail() ? copy->entry.body : copy->rows; };
    if (!forced && copy && !copy->isDue) return stored();
    auto answer = request.fetch(0);
    if (!answer) {
        if (copy && isNetworkFailure(answer.error())) return stored();
        return answer.error();
    }
    TDWListAnswer list = storeAnswer(store ? &*store : nullptr, request, key, *answer);
    if (request.define().isDetail()) return *answer;
    return plat::Value(std::move(list.rows));
}

plat::Result<bool> TDWCacheProxy::synchronize(const TDWDataSourceRequest& request) {
    auto store = openStore();
    if (!store) return plat::Error::make(TDWDataLayerErrorDomain, TDWDataLayerErrorNoDataSource, "basic.db is closed");
    const TDWCacheKey key = request.cacheKey();
    auto entry = store->readEntry(key);
    if (!entry) return entry.error();
    // Until a first fill has finished, the fill replaces whatever rows other
    // reads left under the key; afterwards increments only merge.
    const bool firstFill = !*entry || !(*entry)->firstIncrementFinished;
    std::string oldTick = !firstFill && !(*entry)->tick.empty() ? (*entry)->tick : "0";
    std::string newTick = oldTick;
    const auto& define = request.define();
    for (std::int64_t page = 0; page < kMaxIncrementPages; ++page) {
        auto answer = request.fetch(page, plat::Dictionary{{TDWDataSourceRequest::kTimestampArgument, oldTick}});
        if (!answer) return answer.error();
        TDWListAnswer list = TDWListAnswer::fromAnswer(*answer);
        auto merged = store->mergeRows(key, list.rows, define.keyField(), firstFill && page == 0);
        if (!merged) return merged.error();
        if (!define.sortField().empty()) {
            for (const auto& row : list.rows) newTick = laterTick(newTick, row[define.sortField()]);
        }
        const std::int64_t count = request.pageWindow(page).count;
        if (count < 0 || static_cast<std::int64_t>(list.rows.size()) < count) break;
    }
    if (auto state = store->storeIncrementState(key, newTick, true, plat::Clock::now()); !state) return state.error();
    return newTick != oldTick;
}

bool TDWCacheProxy::isFirstIncrementFinished(const TDWDataSourceRequest& request) {
    auto store = openStore();
    if (!store) return false;
    auto entry = store->readEntry(request.cacheKey());
    return entry && *entry && (*entry)->firstIncrementFinished;
}

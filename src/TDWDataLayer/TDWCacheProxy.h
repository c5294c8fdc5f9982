#pragma once
// The reads of "cacheProxy" data sources: a server resource whose answers
// are kept in "basic.db" per user and bound URL.
//
// Listener reads (run on the data layer's own queue, never on the caller's
// thread; reports come on that queue, each read's in order):
//  - not forced: a stored copy is reported first as cache data, whatever its
//    age; when it is younger than "expire" the read ends there;
//  - otherwise, and always when forced (the store is not read then), the
//    server is asked: its answer is stored and reported as server data, a
//    failure is reported as an error (a stored copy stays as it was);
//  - done ends every read.
// A list read reports its first page (the caller's "__page"/"__start" when
// bound, else page 0); a next-page read asks the server for the page after
// the last one read and stores it at its offset. The rows of an incremental
// source belong to its synchronisation: list and page reads merge their
// answers into them by "key_field" and never drop rows; only the
// synchronisation's first fill replaces them.
//
// Blocking reads (run on the calling thread, never the main thread): a
// fresh stored copy, else the server's answer (stored), else - when the
// network failed - the stored copy however old, else the error.
//
// Thread safety: every operation may run on any thread; the store is behind
// the database queue.

#include <memory>
#include <optional>

#include "TDWDataLayer/TDWDataRetrieveListener.h"
#include "TDWDataLayer/TDWDataSourceRequest.h"
#include "TDWDataLayer/TDWListDataRetrieveListener.h"
#include "plat/DispatchQueue.h"

class TDWCacheProxy {
public:
    static constexpr const char* kQueueLabel = "com.qj.kxp.tdw.cacheproxy";
    /// The most pages one incremental synchronisation reads.
    static constexpr std::int64_t kMaxIncrementPages = 1000;

    TDWCacheProxy() = delete;

    /// The data layer's own queue (concurrent).
    static const std::shared_ptr<plat::DispatchQueue>& queue();

    /// The first page of a list ("detail" sources: a list of the one answer).
    static void readList(const TDWDataSourceRequest& request, const TDWListDataRetrieveListener& listener, bool forced);
    /// A later page from the server; answers whether it was read.
    static bool readPage(const TDWDataSourceRequest& request, const TDWListDataRetrieveListener& listener,
                         std::int64_t page);
    /// One answer ("detail" mode).
    static void readDetail(const TDWDataSourceRequest& request, const TDWDataRetrieveListener& listener, bool forced);

    /// Blocking read: list sources answer their rows, detail sources the answer.
    static plat::Result<plat::Value> readNow(const TDWDataSourceRequest& request, bool forced);

    /// One incremental synchronisation: pages of rows changed since the last
    /// tick ("__timestamp", "0" at first) merged by "key_field"; the new tick is
    /// the greatest "sort_field" value seen. Answers whether the tick changed.
    static plat::Result<bool> synchronize(const TDWDataSourceRequest& request);
    /// Whether a first synchronisation of the request's list has finished.
    static bool isFirstIncrementFinished(const TDWDataSourceRequest& request);
};

#pragma once
// The tables of the cached data sources in "basic.db".
//
//   tdw_cache_entry  one stored answer per (user, mode, bound URL):
//                    member_id, mode ("list"/"detail"), url, ns, name (the
//                    source's "apiId"), body (detail: the answer as JSON;
//                    list: the answer's data-source-wide values as JSON),
//                    stored_at (seconds since 1970 when the first page or the
//                    answer was stored), tick and first_increment_finished
//                    (incremental sources)
//   tdw_cache_row    the rows of a stored list: member_id, url, ns, name,
//                    position (order from 0), row_key (the "key_field" value),
//                    data (the row as JSON)
//
// Every read and write names the user the rows belong to, so one user's
// rows are never read for another. Every value is bound with "?".
//
// Thread safety: each operation runs in one turn (or one transaction) of the
// database queue; a store object may be used from any thread.

#include <memory>
#include <optional>
#include <string>

#include "MUPFoundationUtils/MUPSQLiteQueue.h"
#include "TDWDataLayer/TDWCacheCondition.h"
#include "plat/Error.h"
#include "plat/Value.h"

/// What identifies one stored answer.
struct TDWCacheKey {
    std::string memberId;  // the signed-in user's id, "" for nobody
    std::string mode;      // "list" or "detail"
    std::string url;       // the bound request URL without paging arguments
    std::string ns;        // the source's "apiId"
    std::string name;
};

/// The stored answer's own values.
struct TDWCacheEntry {
    plat::Value body;
    double storedAt = 0;
    std::string tick;
    bool firstIncrementFinished = false;
};

class TDWCacheStore {
public:
    explicit TDWCacheStore(std::shared_ptr<MUPSQLiteQueue> queue);

    /// Creates the tables when they are missing.
    static plat::Status createSchema(MUPSQLiteConnection& db);

    plat::Result<std::optional<TDWCacheEntry>> readEntry(const TDWCacheKey& key) const;
    /// Rows from `offset`, at most `limit` (negative: all), in stored order.
    plat::Result<plat::Array> readRows(const TDWCacheKey& key, std::int64_t offset, std::int64_t limit) const;
    plat::Result<std::int64_t> rowCount(const TDWCacheKey& key) const;

    /// Stores a detail answer (replacing the earlier one) at `now`.
    plat::Status storeDetail(const TDWCacheKey& key, const plat::Value& answer, double now);
    /// Replaces a list with its first page and data-source-wide values at `now`.
    plat::Status storeFirstPage(const TDWCacheKey& key, const plat::Array& rows, const plat::Value& values,
                                const std::string& keyField, double now);
    /// Puts a later page's rows at `offset`, dropping what was stored from there on.
    plat::Status storePage(const TDWCacheKey& key, std::int64_t offset, const plat::Array& rows,
                           const std::string& keyField);
    /// Merges rows into a list: a row whose "key_field" value is stored
    /// replaces that row, others are appended. With `replaceAll` the stored
    /// rows are dropped first, in the same transaction. Answers how many rows
    /// changed.
    plat::Result<std::int64_t> mergeRows(const TDWCacheKey& key, const plat::Array& rows, const std::string& keyField,
                                         bool replaceAll = false);
    /// Records an incremental synchronisation's tick and state (creating the
    /// entry when it is missing).
    plat::Status storeIncrementState(const TDWCacheKey& key, const std::string& tick, bool firstFinished, double now);

    /// Rows of the user's list of one source and bound URL that match the
    /// condition, page `page` (from 0) of `pageSize`.
    plat::Result<plat::Array> searchRows(const TDWCacheKey& source, const TDWCacheCondition& condition,
                                         std::int64_t page, std::int64_t pageSize) const;
    plat::Result<std::int64_t> countRows(const TDWCacheKey& source, const TDWCacheCondition& condition) const;

private:
    plat::Status insertRows(MUPSQLiteConnection& db, const TDWCacheKey& key, std::int64_t offset,
                            const plat::Array& rows, const std::string& keyField);
    /// " WHERE ..." of a search, its values appended to `arguments`.
    plat::Result<std::string> searchClause(const TDWCacheKey& source, const TDWCacheCondition& condition,
                                           plat::Array& arguments) const;

    std::shared_ptr<MUPSQLiteQueue> queue_;
};

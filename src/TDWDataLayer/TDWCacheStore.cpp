#include "TDWDataLayer/TDWCacheStore.h"

#include "MUPFoundationUtils/MUPSQLiteError.h"
#include "plat/Json.h"

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS tdw_cache_entry ("
    " member_id TEXT NOT NULL, mode TEXT NOT NULL, url TEXT NOT NULL, ns TEXT NOT NULL, name TEXT NOT NULL,"
    " body TEXT, stored_at REAL NOT NULL DEFAULT 0, tick TEXT NOT NULL DEFAULT '',"
    " first_increment_finished INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY (member_id, mode, url));"
    "CREATE TABLE IF NOT EXISTS tdw_cache_row ("
    " member_id TEXT NOT NULL, url TEXT NOT NULL, ns TEXT NOT NULL, name TEXT NOT NULL,"
    " position INTEGER NOT NULL, row_key TEXT, data TEXT NOT NULL,"
    " PRIMARY KEY (member_id, url, position));"
    "CREATE INDEX IF NOT EXISTS tdw_cache_row_source ON tdw_cache_row (member_id, ns, name);"
    "CREATE INDEX IF NOT EXISTS tdw_cache_row_key ON tdw_cache_row (member_id, url, row_key);";

plat::Result<std::string> jsonText(const plat::Value& value) {
    return plat::Json::write(value, plat::JsonWriteOptions{.fragmentsAllowed = true, .withoutEscapingSlashes = true});
}

plat::Value parseJSONText(const plat::Value& column) {
    if (!column.isString()) return plat::Value();
    auto parsed = plat::Json::parse(column.stringView(), plat::JsonReadOptions{.fragmentsAllowed = true});
    return parsed ? std::move(*parsed) : plat::Value();
}

plat::Value rowKeyOf(const plat::Value& row, const std::string& keyField) {
    if (keyField.empty()) return plat::Value::null();
    const plat::Value& field = row[keyField];
    if (field.isString() || field.isNumber()) return plat::Value(field.asString());
    return plat::Value::null();
}

/// Reads every row of a query as the parsed JSON of its first column.
plat::Result<plat::Array> readJSONColumn(MUPSQLiteConnection& db, const std::string& sql, const plat::Array& args) {
    auto cursor = db.executeQuery(sql, args);
    if (!cursor) return cursor.error();
    plat::Array rows;
    while ((*cursor)->next()) rows.push_back(parseJSONText((*cursor)->objectForColumnIndex(0)));
    if (auto failed = (*cursor)->error()) return *failed;
    return rows;
}

}  // namespace

TDWCacheStore::TDWCacheStore(std::shared_ptr<MUPSQLiteQueue> queue) : queue_(std::move(queue)) {}

plat::Status TDWCacheStore::createSchema(MUPSQLiteConnection& db) { return db.executeStatements(kSchema); }

plat::Result<std::optional<TDWCacheEntry>> TDWCacheStore::readEntry(const TDWCacheKey& key) const {
    return queue_->inDatabase([&](MUPSQLiteConnection& db) -> plat::Result<std::optional<TDWCacheEntry>> {
        auto cursor = db.executeQuery(
            "SELECT body, stored_at, tick, first_increment_finished FROM tdw_cache_entry"
            " WHERE member_id = ? AND mode = ? AND url = ?",
            {key.memberId, key.mode, key.url});
        if (!cursor) return cursor.error();
        if (!(*cursor)->next()) {
            if (auto failed = (*cursor)->error()) return *failed;
            return std::optional<TDWCacheEntry>();
        }
        TDWCacheEntry entry;
        entry.body = parseJSONText((*cursor)->objectForColumn("body"));
        entry.storedAt = (*cursor)->doubleForColumn("stored_at");
        entry.tick = (*cursor)->stringForColumn("tick").value_or("");
        entry.firstIncrementFinished = (*cursor)->intForColumn("first_increment_finished") != 0;
        return std::optional<TDWCacheEntry>(std::move(entry));
    });
}

plat::Result<plat::Array> TDWCacheStore::readRows(const TDWCacheKey& key, std::int64_t offset,
                                                  std::int64_t limit) const {
    return queue_->inDatabase([&](MUPSQLiteConnection& db) {
        return readJSONColumn(db,
                              "SELECT data FROM tdw_cache_row WHERE member_id = ? AND url = ?"
                              " ORDER BY position LIMIT ? OFFSET ?",
                              {key.memberId, key.url, limit < 0 ? std::int64_t(-1) : limit, offset});
    });
}

plat::Result<std::int64_t> TDWCacheStore::rowCount(const TDWCacheKey& key) const {
    return queue_->inDatabase([&](MUPSQLiteConnection& db) -> plat::Result<std::int64_t> {
        auto count =
            db.scalar("SELECT count(*) FROM tdw_cache_row WHERE member_id = ? AND url = ?", {key.memberId, key.url});
        if (!count) return count.error();
        return count->asInt();
    });
}

plat::Status TDWCacheStore::storeDetail(const TDWCacheKey& key, const plat::Value& answer, double now) {
    auto body = jsonText(answer);
    if (!body) return body.error();
    return queue_->inDatabase([&](MUPSQLiteConnection& db) {
        return db.executeUpdate(
            "INSERT INTO tdw_cache_entry (member_id, mode, url, ns, name, body, stored_at) VALUES (?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT (member_id, mode, url) DO UPDATE SET body = excluded.body, stored_at = excluded.stored_at,"
            " ns = excluded.ns, name = excluded.name",
            {key.memberId, key.mode, key.url, key.ns, key.name, *body, now});
    });
}

plat::Status TDWCacheStore::insertRows(MUPSQLiteConnection& db, const TDWCacheKey& key, std::int64_t offset,
                                       const plat::Array& rows, const std::string& keyField) {
    std::int64_t position = offset;
    for (const auto& row : rows) {
        auto data = jsonText(row);
        if (!data) return data.error();
        auto inserted = db.executeUpdate(
            "INSERT OR REPLACE INTO tdw_cache_row (member_id, url, ns, name, position, row_key, data)"
            " VALUES (?, ?, ?, ?, ?, ?, ?)",
            {key.memberId, key.url, key.ns, key.name, position++, rowKeyOf(row, keyField), *data});
        if (!inserted) return inserted;
    }
    return {};
}

plat::Status TDWCacheStore::storeFirstPage(const TDWCacheKey& key, const plat::Array& rows, const plat::Value& values,
                                           const std::string& keyField, double now) {
    auto body = jsonText(values);
    if (!body) return body.error();
    plat::Status status;
    auto done = queue_->inTransaction([&](MUPSQLiteConnection& db, bool& rollback) {
        status = db.executeUpdate("DELETE FROM tdw_cache_row WHERE member_id = ? AND url = ?", {key.memberId, key.url});
        if (status) status = insertRows(db, key, 0, rows, keyField);
        if (status) {
            status = db.executeUpdate(
                "INSERT INTO tdw_cache_entry (member_id, mode, url, ns, name, body, stored_at) VALUES (?, ?, ?, ?, ?, "
                "?, ?)"
                " ON CONFLICT (member_id, mode, url) DO UPDATE SET body = excluded.body, stored_at = "
                "excluded.stored_at,"
                " ns = excluded.ns, name = excluded.name",
                {key.memberId, key.mode, key.url, key.ns, key.name, *body, now});
        }
        rollback = !status;
    });
    return status ? done : status;
}

plat::Status TDWCacheStore::storePage(const TDWCacheKey& key, std::int64_t offset, const plat::Array& rows,
                                      const std::string& keyField) {
    plat::Status status;
    auto done = queue_->inTransaction([&](MUPSQLiteConnection& db, bool& rollback) {
        status = db.executeUpdate("DELETE FROM tdw_cache_row WHERE member_id = ? AND url = ? AND position >= ?",
                                  {key.memberId, key.url, offset});
        if (status) status = insertRows(db, key, offset, rows, keyField);
        rollback = !status;
    });
    return status ? done : status;
}

plat::Result<std::int64_t> TDWCacheStore::mergeRows(const TDWCacheKey& key, const plat::Array& rows,
                                                    const std::string& keyField, bool replaceAll) {
    plat::Status status;
    std::int64_t changed = 0;
    auto done = queue_->inTransaction([&](MUPSQLiteConnection& db, bool& rollback) {
        if (replaceAll) {
            status =
                db.executeUpdate("DELETE FROM tdw_cache_row WHERE member_id = ? AND url = ?", {key.memberId, key.url});
            if (!status) {
                rollback = true;
                return;
            }
        }
        auto next =
            db.scalar("SELECT coalesce(max(position) + 1, 0) FROM tdw_cache_row WHERE member_id = ? AND url = ?",
                      {key.memberId, key.url});
        if (!next) {
            status = next.error();
            rollback = true;
            return;
        }
        std::int64_t position = next->asInt();
        for (const auto& row : rows) {
            plat::Value rowKey = rowKeyOf(row, keyField);
            auto data = jsonText(row);
            if (!data) {
                status = data.error();
                break;
            }
            if (!rowKey.isNull()) {
                status = db.executeUpdate(
                    "UPDATE tdw_cache_row SET data = ? WHERE member_id = ? AND url = ? AND row_key = ?",
                    {*data, key.memberId, key.url, rowKey});
                if (!status) break;
                if (db.changes() > 0) {
                    ++changed;
                    continue;
                }
            }
            status = insertRows(db, key, position++, plat::Array{row}, keyField);
            if (!status) break;
            ++changed;
        }
        rollback = !status;
    });
    if (!status) return status.error();
    if (!done) return done.error();
    return changed;
}

plat::Status TDWCacheStore::storeIncrementState(const TDWCacheKey& key, const std::string& tick, bool firstFinished,
                                                double now) {
    return queue_->inDatabase([&](MUPSQLiteConnection& db) {
        return db.executeUpdate(
            "INSERT INTO tdw_cache_entry (member_id, mode, url, ns, name, stored_at, tick, first_increment_finished)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT (member_id, mode, url) DO UPDATE SET tick = excluded.tick, stored_at = excluded.stored_at,"
            " first_increment_finished = excluded.first_increment_finished",
            {key.memberId, key.mode, key.url, key.ns, key.name, now, tick, firstFinished});
    });
}

plat::Result<std::string> TDWCacheStore::searchClause(const TDWCacheKey& source, const TDWCacheCondition& condition,
                                                      plat::Array& arguments) const {
    std::string clause = " WHERE member_id = ? AND ns = ? AND name = ? AND url = ?";
    arguments = {source.memberId, source.ns, source.name, source.url};
    auto expression = condition.sqlExpression("data", "member_id", arguments);
    if (!expression) return expression;
    return clause + " AND (" + *expression + ")";
}

plat::Result<plat::Array> TDWCacheStore::searchRows(const TDWCacheKey& source, const TDWCacheCondition& condition,
                                                    std::int64_t page, std::int64_t pageSize) const {
    if (page < 0 || pageSize <= 0) return plat::Array{};
    plat::Array arguments;
    auto clause = searchClause(source, condition, arguments);
    if (!clause) return clause.error();
    arguments.push_back(pageSize);
    arguments.push_back(page * pageSize);
    return queue_->inDatabase([&](MUPSQLiteConnection& db) {
        return readJSONColumn(
            db, "SELECT data FROM tdw_cache_row" + *clause + " ORDER BY url, position LIMIT ? OFFSET ?", arguments);
    });
}

plat::Result<std::int64_t> TDWCacheStore::countRows(const TDWCacheKey& source,
                                                    const TDWCacheCondition& condition) const {
    plat::Array arguments;
    auto clause = searchClause(source, condition, arguments);
    if (!clause) return clause.error();
    return queue_->inDatabase([&](MUPSQLiteConnection& db) -> plat::Result<std::int64_t> {
        auto count = db.scalar("SELECT count(*) FROM tdw_cache_row" + *clause, arguments);
        if (!count) return count.error();
        return count->asInt();
    });
}

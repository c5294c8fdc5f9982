#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MUPFoundationUtils/MUPSQLiteStatement.h"
#include "MUPFoundationUtils/MUPSQLiteTurnLock.h"
#include "plat/Error.h"
#include "plat/Value.h"

struct sqlite3;
struct sqlite3_stmt;
class MUPSQLiteCursor;

// One open SQLite database file (RAII: closed when the last owner — the
// queue, a cursor or a statement — lets go).
//
// Every operation takes a turn on the connection's re-entrant turn lock, so
// a connection may be shared between threads; `beginTurn()` holds the lock
// across several operations (a transaction, a read to the end). A thread
// that already holds the turn re-enters without waiting.
//
// Prepared statements are kept in a small cache keyed by their SQL text and
// reused once the statement that used them is done.
class MUPSQLiteConnection : public std::enable_shared_from_this<MUPSQLiteConnection> {
public:
    // Opens the file read-write, creating it when it is missing (the folder
    // must exist).
    static plat::Result<std::shared_ptr<MUPSQLiteConnection>> open(const std::string& path);

    ~MUPSQLiteConnection();
    MUPSQLiteConnection(const MUPSQLiteConnection&) = delete;
    MUPSQLiteConnection& operator=(const MUPSQLiteConnection&) = delete;

    const std::string& path() const { return path_; }

    // Holds the turn until the returned lock is released.
    std::unique_lock<MUPSQLiteTurnLock> beginTurn() const { return std::unique_lock(turnLock_); }
    bool isInTurnOnCurrentThread() const { return turnLock_.heldByCurrentThread(); }

    // A prepared statement for `sql` (from the cache when one is idle).
    plat::Result<MUPSQLiteStatement> prepare(std::string_view sql);

    // Runs one statement with its values bound to the "?" placeholders.
    plat::Status executeUpdate(std::string_view sql, const plat::Array& arguments = {});
    // Runs one query; the cursor stands before its first row.
    plat::Result<std::shared_ptr<MUPSQLiteCursor>> executeQuery(std::string_view sql,
                                                                const plat::Array& arguments = {});
    // Runs several statements separated by ";" (no values).
    plat::Status executeStatements(std::string_view sql);

    // The first column of the first row of a query, Nil when there is no row.
    plat::Result<plat::Value> scalar(std::string_view sql, const plat::Array& arguments = {});

    // True while a transaction is open on this connection.
    bool isInTransaction() const;
    std::int64_t lastInsertRowId() const;
    std::int64_t changes() const;

    // The column names of a table in their order (PRAGMA table_info), empty
    // when there is no such table.
    plat::Result<std::vector<std::string>> columnNamesOfTable(std::string_view table);

    // Called by MUPSQLiteStatement when it is done with a statement: a
    // cached one (`cachedSql` its key) becomes idle, another is finalized.
    void recycleStatement(const std::string* cachedSql, sqlite3_stmt* statement) noexcept;

private:
    struct Token {};

public:
    MUPSQLiteConnection(Token, sqlite3* db, std::string path);

private:
    static constexpr std::size_t kMaxCachedStatements = 64;

    sqlite3* db_ = nullptr;
    const std::string path_;
    mutable MUPSQLiteTurnLock turnLock_;
    struct CachedStatement {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    // Prepared statements by SQL text; guarded by turnLock_.
    std::unordered_map<std::string, CachedStatement, TextHash, std::equal_to<>> statementCache_;
};

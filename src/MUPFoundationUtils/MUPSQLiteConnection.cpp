#include "MUPFoundationUtils/MUPSQLiteConnection.h"

#include <sqlite3.h>

#include <utility>

#include "MUPFoundationUtils/MUPSQLiteCursor.h"
#include "MUPFoundationUtils/MUPSQLiteError.h"
#include "MUPFoundationUtils/MUPSQLiteIdentifier.h"

// Every use of the handle happens inside a turn (statements and cursors take
// one too), so SQLite's own connection mutex is not needed.
namespace {
// How long a statement waits for another process's lock on the file.
constexpr int kBusyTimeoutMilliseconds = 5000;
}  // namespace

plat::Result<std::shared_ptr<MUPSQLiteConnection>> MUPSQLiteConnection::open(const std::string& path) {
    if (path.empty()) return mupSQLiteRefusal(MUPSQLiteErrorClosed, "No database path was given.");
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        auto error = mupSQLiteError(db, rc, path);
        sqlite3_close_v2(db);
        return error;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
    return std::make_shared<MUPSQLiteConnection>(Token{}, db, path);
}

MUPSQLiteConnection::MUPSQLiteConnection(Token, sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

MUPSQLiteConnection::~MUPSQLiteConnection() {
    for (auto& entry : statementCache_) sqlite3_finalize(entry.second.statement);
    statementCache_.clear();
    sqlite3_close_v2(db_);
}

plat::Result<MUPSQLiteStatement> MUPSQLiteConnection::prepare(std::string_view sql) {
    auto turn = beginTurn();
    auto cached = statementCache_.find(sql);
    if (cached != statementCache_.end() && !cached->second.inUse) {
        cached->second.inUse = true;
        return MUPSQLiteStatement(shared_from_this(), cached->second.statement, &cached->first);
    }
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) return mupSQLiteError(db_, rc, sql);
    if (statement == nullptr) {
        // Only white space or comments: SQLite has nothing to run.
        return mupSQLiteError(db_, SQLITE_MISUSE, sql);
    }
    if (cached == statementCache_.end() && statementCache_.size() < kMaxCachedStatements) {
        auto [entry, added] = statementCache_.emplace(std::string(sql), CachedStatement{statement, true});
        return MUPSQLiteStatement(shared_from_this(), statement, &entry->first);
    }
    // The cached one is busy (an open cursor) or the cache is full: this one is not kept.
    return MUPSQLiteStatement(shared_from_this(), statement, nullptr, std::string(sql));
}

void MUPSQLiteConnection::recycleStatement(const std::string* cachedSql, sqlite3_stmt* statement) noexcept {
    auto turn = beginTurn();
    if (cachedSql != nullptr) {
        auto cached = statementCache_.find(*cachedSql);
        if (cached != statementCache_.end() && cached->second.statement == statement) {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            cached->second.inUse = false;
            return;
        }
    }
    sqlite3_finalize(statement);
}

plat::Status MUPSQLiteConnection::executeUpdate(std::string_view sql, const plat::Array& arguments) {
    auto turn = beginTurn();
    auto statement = prepare(sql);
    if (!statement) return statement.error();
    if (auto bound = statement->bind(arguments); !bound) return bound;
    return statement->run();
}

plat::Result<std::shared_ptr<MUPSQLiteCursor>> MUPSQLiteConnection::executeQuery(std::string_view sql,
                                                                                 const plat::Array& arguments) {
    auto turn = beginTurn();
    auto statement = prepare(sql);
    if (!statement) return statement.error();
    if (auto bound = statement->bind(arguments); !bound) return bound.error();
    return std::make_shared<MUPSQLiteCursor>(shared_from_this(), std::move(*statement));
}

plat::Status MUPSQLiteConnection::executeStatements(std::string_view sql) {
    auto turn = beginTurn();
    const std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) return mupSQLiteError(db_, rc, text);
    return {};
}

plat::Result<plat::Value> MUPSQLiteConnection::scalar(std::string_view sql, const plat::Array& arguments) {
    auto turn = beginTurn();
    auto statement = prepare(sql);
    if (!statement) return statement.error();
    if (auto bound = statement->bind(arguments); !bound) return bound.error();
    auto row = statement->step();
    if (!row) return row.error();
    if (!*row) return plat::Value();
    return statement->columnValue(0);
}

bool MUPSQLiteConnection::isInTransaction() const {
    auto turn = beginTurn();
    return sqlite3_get_autocommit(db_) == 0;
}

std::int64_t MUPSQLiteConnection::lastInsertRowId() const {
    auto turn = beginTurn();
    return sqlite3_last_insert_rowid(db_);
}

std::int64_t MUPSQLiteConnection::changes() const {
    auto turn = beginTurn();
    return sqlite3_changes64(db_);
}

plat::Result<std::vector<std::string>> MUPSQLiteConnection::columnNamesOfTable(std::string_view table) {
    auto turn = beginTurn();
    auto statement = prepare("PRAGMA table_info(" + mupQuotedIdentifier(table) + ")");
    if (!statement) return statement.error();
    const int nameColumn = statement->columnIndex("name");
    std::vector<std::string> names;
    for (;;) {
        auto row = statement->step();
        if (!row) return row.error();
        if (!*row) break;
        names.push_back(statement->columnValue(nameColumn).asString());
    }
    return names;
}

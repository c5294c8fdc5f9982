#pragma once

#include <memory>
#include <string>

#include "plat/Error.h"
#include "plat/Value.h"

struct sqlite3_stmt;
class MUPSQLiteConnection;

// One prepared statement of a connection (RAII: finalized, or handed back to
// the connection's statement cache, when destroyed).
//
// Values bind to the "?" placeholders in order: Nil and Null as NULL, Bool
// as 0 or 1, Integer as a 64-bit integer, Double as a real, String as text,
// Data as a blob, Date as its seconds since 1970 (a real). Arrays,
// dictionaries and objects are refused: encode them first.
//
// Columns read back as Integer, Double, String, Data or Null.
//
// Every operation takes a turn on its connection (re-entering the caller's
// turn when it holds one), so no other thread's statement runs meanwhile;
// one statement is used by one thread at a time.
class MUPSQLiteStatement {
public:
    // A statement of the connection's cache (`cachedSql` is its cache key) or,
    // without one, a statement of its own.
    MUPSQLiteStatement(std::shared_ptr<MUPSQLiteConnection> connection, sqlite3_stmt* statement,
                       const std::string* cachedSql, std::string ownSql = {});
    ~MUPSQLiteStatement();
    MUPSQLiteStatement(MUPSQLiteStatement&& other) noexcept;
    MUPSQLiteStatement& operator=(MUPSQLiteStatement&& other) noexcept;
    MUPSQLiteStatement(const MUPSQLiteStatement&) = delete;
    MUPSQLiteStatement& operator=(const MUPSQLiteStatement&) = delete;

    const std::string& sql() const { return cachedSql_ ? *cachedSql_ : ownSql_; }
    int parameterCount() const;

    // Binds every placeholder; the number of values must match.
    plat::Status bind(const plat::Array& arguments);
    plat::Status bindValue(int index, const plat::Value& value);  // 1-based

    // Runs one step: true when a row is current, false when the statement is done.
    plat::Result<bool> step();
    // Steps until done (rows are skipped).
    plat::Status run();
    void reset();

    int columnCount() const;
    std::string columnName(int index) const;
    // -1 when no column has that name.
    int columnIndex(std::string_view name) const;
    plat::Value columnValue(int index) const;
    bool columnIsNull(int index) const;

    sqlite3_stmt* handle() const { return statement_; }

private:
    void release() noexcept;

    std::shared_ptr<MUPSQLiteConnection> connection_;
    sqlite3_stmt* statement_ = nullptr;
    const std::string* cachedSql_ = nullptr;  // the cache's key, stable while the connection lives
    std::string ownSql_;
};

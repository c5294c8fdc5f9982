#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MUPFoundationUtils/MUPSQLiteStatement.h"
#include "plat/Error.h"
#include "plat/Value.h"

class MUPSQLiteConnection;

// The rows of one query, read one at a time (the wrapper's row cursor).
//
// Starts before the first row: call next() to reach it. Reading ends when
// next() answers false (then error() tells whether SQLite failed) or on
// close(); destruction closes.
//
// Every operation takes a turn on the connection, so a cursor may be read
// from another thread than the one that ran the query; it is meant for one
// reader at a time. While it is open its statement stays active on the
// connection: read it to the end or close it.
class MUPSQLiteCursor {
public:
    MUPSQLiteCursor(std::shared_ptr<MUPSQLiteConnection> connection, MUPSQLiteStatement statement);
    ~MUPSQLiteCursor();
    MUPSQLiteCursor(const MUPSQLiteCursor&) = delete;
    MUPSQLiteCursor& operator=(const MUPSQLiteCursor&) = delete;

    // Advances to the next row: true when a row is current.
    bool next();
    bool hasRow() const;
    bool isClosed() const;
    // The failure of the last step, if it failed.
    std::optional<plat::Error> error() const;
    void close();

    int columnCount() const;
    std::string columnName(int index) const;
    int columnIndexForName(std::string_view name) const;

    // Values of the current row; Nil when there is no row or no such column.
    plat::Value objectForColumnIndex(int index) const;
    plat::Value objectForColumn(std::string_view name) const;
    bool columnIsNull(std::string_view name) const;
    std::optional<std::string> stringForColumn(std::string_view name) const;
    std::int64_t longLongIntForColumn(std::string_view name) const;
    std::uint64_t unsignedLongLongIntForColumn(std::string_view name) const;
    int intForColumn(std::string_view name) const;
    double doubleForColumn(std::string_view name) const;

    // Column name to value for the current row; NULL columns as Null.
    plat::Dictionary resultDictionary() const;

private:
    std::shared_ptr<MUPSQLiteConnection> connection_;
    std::optional<MUPSQLiteStatement> statement_;  // empty once closed
    bool hasRow_ = false;
    std::optional<plat::Error> error_;
};

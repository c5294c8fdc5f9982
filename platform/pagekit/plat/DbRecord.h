#pragma once

// Database records: rows of one shared SQLite file.
//
// The file is "<CFBundleName, else "default">.sqlite" in
// Documents/<CFBundleVersion, else CFBundleShortVersionString, else "0">/Database/
// (created when missing). Each record class has a table "table_<ClassName>"
// whose columns are the class's properties (number -> INTEGER, text -> TEXT),
// in declaration order; the first number property is the primary key (unique,
// indexed). Save updates the row with the record's key, else inserts it.
// Values are always bound, never written into SQL text. Record classes are
// registered in the class registry (rows are read back by class name).

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/Value.h"

class MUPSQLiteQueue;

namespace plat {

enum class DbColumnKind { Number, Text };

struct DbColumn {
    std::string name;
    DbColumnKind kind = DbColumnKind::Text;
};

class DbRecord : public Object {
public:
    DbRecord() = default;

    // The columns in declaration order (base columns first).
    virtual std::vector<DbColumn> dbColumns() const = 0;
    // The first number column; empty when the class has none.
    std::string primaryKeyColumn() const;

    // Absent values read as empty text or 0.
    std::string text(std::string_view column) const { return values_.get(column).asString(); }
    std::int64_t number(std::string_view column) const { return values_.get(column).asInt(); }
    const Value& value(std::string_view column) const { return values_.get(column); }
    void setText(const std::string& column, std::string text) { values_.set(column, Value(std::move(text))); }
    void setNumber(const std::string& column, std::int64_t number) { values_.set(column, Value(number)); }
    void setValue(const std::string& column, Value value);

    bool isChanged() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

private:
    Dictionary values_;
    bool changed_ = false;
};

class SharedDatabase {
public:
    static SharedDatabase& shared();
    // Closes the file so that the next use opens it afresh (tests, a new home).
    static void resetForTesting();

    // The path of the database file.
    static std::string databasePath();

    Status save(DbRecord& record);
    Status remove(std::string_view className, std::int64_t key);
    std::shared_ptr<DbRecord> firstWhere(std::string_view className, std::string_view column, const Value& value);
    std::vector<std::shared_ptr<DbRecord>> all(std::string_view className);

private:
    Result<std::shared_ptr<MUPSQLiteQueue>> queue();
    Result<std::vector<DbColumn>> prepareTable(std::string_view className);
    std::vector<std::shared_ptr<DbRecord>> query(std::string_view className, const std::string& where,
                                                 const Array& arguments, const std::string& order);

    std::mutex mutex_;
    std::shared_ptr<MUPSQLiteQueue> queue_;
    std::vector<std::string> preparedTables_;
};

}  // namespace plat

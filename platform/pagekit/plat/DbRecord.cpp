#include "plat/DbRecord.h"

#include <algorithm>
#include <filesystem>

#include "MUPFoundationUtils/MUPSQLiteIdentifier.h"
#include "MUPFoundationUtils/MUPSQLiteQueue.h"
#include "plat/Bundle.h"
#include "plat/ClassRegistry.h"
#include "plat/Sandbox.h"

namespace plat {

namespace {
std::string infoText(std::string_view key) {
    const auto value = Bundle::mainBundle()->objectForInfoDictionaryKey(key);
    return value.isString() ? value.asString() : std::string();
}

// Class names become table names: letters, digits and "_" only.
bool isPlainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(),
                                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string tableName(std::string_view className) { return "table_" + std::string(className); }

Error databaseError(std::string message) {
    return Error("SharedDatabase", 1, Dictionary{{"NSLocalizedDescription", Value(std::move(message))}});
}
}  // namespace

std::string DbRecord::primaryKeyColumn() const {
    for (const auto& column : dbColumns())
        if (column.kind == DbColumnKind::Number) return column.name;
    return {};
}

void DbRecord::setValue(const std::string& column, Value value) {
    if (value.isNilOrNull())
        values_.erase(column);
    else
        values_.set(column, std::move(value));
}

SharedDatabase& SharedDatabase::shared() {
    static SharedDatabase database;
    return database;
}

void SharedDatabase::resetForTesting() {
    auto& database = shared();
    std::lock_guard lock(database.mutex_);
    database.queue_.reset();
    database.preparedTables_.clear();
}

std::string SharedDatabase::databasePath() {
    auto name = infoText("CFBundleName");
    if (name.empty()) name = "default";
    auto version = infoText("CFBundleVersion");
    if (version.empty()) version = infoText("CFBundleShortVersionString");
    if (version.empty()) version = "0";
    return (std::filesystem::path(Sandbox::documentsDirectory()) / version / "Database" / (name + ".sqlite")).string();
}

Result<std::shared_ptr<MUPSQLiteQueue>> SharedDatabase::queue() {
    if (queue_) return queue_;
    const auto path = databasePath();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) return databaseError("cannot make the database folder: " + ec.message());
    auto opened = MUPSQLiteQueue::open(path);
    if (!opened) return opened.error();
    queue_ = *opened;
    return queue_;
}

Result<std::vector<DbColumn>> SharedDatabase::prepareTable(std::string_view className) {
    if (!isPlainName(className)) return databaseError("not a record class name");
    auto prototype = ClassRegistry::shared().createAs<DbRecord>(className);
    if (!prototype) return databaseError("no record class " + std::string(className));
    auto columns = prototype->dbColumns();
    const auto key = prototype->primaryKeyColumn();
    if (key.empty()) return databaseError("record class without a number property");
    auto database = queue();
    if (!database) return database.error();
    if (std::find(preparedTables_.begin(), preparedTables_.end(), className) != preparedTables_.end()) return columns;

    const auto table = tableName(className);
    std::string sql = "CREATE TABLE IF NOT EXISTS " + mupQuotedIdentifier(table) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) sql += ", ";
        sql += mupQuotedIdentifier(columns[i].name);
        sql += columns[i].kind == DbColumnKind::Number ? " INTEGER" : " TEXT";
        if (columns[i].name == key) sql += " PRIMARY KEY UNIQUE";
    }
    sql += ")";
    const auto index = "CREATE UNIQUE INDEX IF NOT EXISTS " + mupQuotedIdentifier("index_" + table + "_" + key) +
                       " ON " + mupQuotedIdentifier(table) + " (" + mupQuotedIdentifier(key) + ")";
    auto status = (*database)->inDatabase([&](MUPSQLiteConnection& db) -> Status {
        if (auto made = db.executeUpdate(sql); !made) return made;
        return db.executeUpdate(index);
    });
    if (!status) return status.error();
    preparedTables_.emplace_back(className);
    return columns;
}

Status SharedDatabase::save(DbRecord& record) {
    std::lock_guard lock(mutex_);
    const auto className = record.className();
    auto columns = prepareTable(className);
    if (!columns) return columns.error();
    const auto key = record.primaryKeyColumn();
    const auto table = mupQuotedIdentifier(tableName(className));

    Array values;
    std::string assignments, names, marks;
    for (const auto& column : *columns) {
        const auto& v = record.value(column.name);
        values.push_back(v.isNil() ? Value::null() : v);
        if (!assignments.empty()) {
            assignments += ", ";
            names += ", ";
            marks += ", ";
        }
        assignments += mupQuotedIdentifier(column.name) + " = ?";
        names += mupQuotedIdentifier(column.name);
        marks += "?";
    }
    Array updateValues = values;
    updateValues.push_back(Value(record.number(key)));
    auto status = queue_->inDatabase([&](MUPSQLiteConnection& db) -> Status {
        auto updated = db.executeUpdate(
            "UPDATE " + table + " SET " + assignments + " WHERE " + mupQuotedIdentifier(key) + " = ?", updateValues);
        if (!updated) return updated;
        if (db.changes() > 0) return {};
        return db.executeUpdate("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", values);
    });
    if (status) record.setChanged(false);
    return status;
}

Status SharedDatabase::remove(std::string_view className, std::int64_t key) {
    std::lock_guard lock(mutex_);
    auto columns = prepareTable(className);
    if (!columns) return columns.error();
    auto prototype = ClassRegistry::shared().createAs<DbRecord>(className);
    return queue_->inDatabase([&](MUPSQLiteConnection& db) {
        return db.executeUpdate("DELETE FROM " + mupQuotedIdentifier(tableName(className)) + " WHERE " +
                                    mupQuotedIdentifier(prototype->primaryKeyColumn()) + " = ?",
                                {Value(key)});
    });
}

std::vector<std::shared_ptr<DbRecord>> SharedDatabase::query(std::string_view className, const std::string& where,
                                                             const Array& arguments, const std::string& order) {
    std::vector<std::shared_ptr<DbRecord>> out;
    auto columns = prepareTable(className);
    if (!columns) return out;
    std::string sql = "SELECT * FROM " + mupQuotedIdentifier(tableName(className)) + where + order;
    queue_->inDatabase([&](MUPSQLiteConnection& db) {
        auto cursor = db.executeQuery(sql, arguments);
        if (!cursor) return;
        while ((*cursor)->next()) {
            auto record = ClassRegistry::shared().createAs<DbRecord>(className);
            if (!record) break;
            for (const auto& column : *columns) {
                if ((*cursor)->columnIsNull(column.name)) continue;
                record->setValue(column.name, (*cursor)->objectForColumn(column.name));
            }
            out.push_back(std::move(record));
        }
    });
    return out;
}

std::shared_ptr<DbRecord> SharedDatabase::firstWhere(std::string_view className, std::string_view column,
                                                     const Value& value) {
    std::lock_guard lock(mutex_);
    auto prototype = ClassRegistry::shared().createAs<DbRecord>(className);
    if (!prototype) return nullptr;
    const auto columns = prototype->dbColumns();
    if (std::none_of(columns.begin(), columns.end(), [&](const DbColumn& c) { return c.name == column; }))
        return nullptr;
    auto rows = query(className, " WHERE " + mupQuotedIdentifier(column) + " = ?", {value},
                      " ORDER BY " + mupQuotedIdentifier(prototype->primaryKeyColumn()) + " ASC LIMIT 1");
    return rows.empty() ? nullptr : rows.front();
}

std::vector<std::shared_ptr<DbRecord>> SharedDatabase::all(std::string_view className) {
    std::lock_guard lock(mutex_);
    auto prototype = ClassRegistry::shared().createAs<DbRecord>(className);
    if (!prototype) return {};
    return query(className, "", {}, " ORDER BY " + mupQuotedIdentifier(prototype->primaryKeyColumn()) + " ASC");
}

}  // namespace plat

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MUPFoundationUtils/MUPObjectClass.h"
#include "MUPFoundationUtils/MUPSQLiteQueue.h"
#include "plat/Error.h"
#include "plat/Object.h"

class MUPObject;

// The object store of one SQLite database file: saves model objects
// (MUPObject) as rows of the tables their classes describe, one column per
// stored property. References to other model objects are stored as JSON
// naming the referenced row (and the referenced object is saved too),
// arrays and dictionaries as JSON text, dates as UTC text.
//
// One store per database path, made on first request and kept for the life
// of the process. The default store is "default.db" (see
// setDefaultORMPath) in the folder "com.DataBase.MUPSQLiteORM" directly
// under Documents.
//
// All SQL text names tables and columns as quoted identifiers and binds
// every value to a "?" placeholder.
//
// Thread safety: every operation may be called from any thread; each runs
// as one turn (or, for transactions and updates, one held turn) of the
// store's serial database queue, so no other thread's statement runs inside
// a transaction. A cursor from executeQuery belongs to the store's single
// connection: read it to the end or close it.
class MUPSQLiteORM : public plat::Object {
public:
    static constexpr const char* kFolderName = "com.DataBase.MUPSQLiteORM";
    static constexpr const char* kInitialDefaultName = "default.db";

    // The default database path (making the folder when missing); none when
    // the folder cannot be made.
    static std::optional<std::string> defaultORMPath();
    // A file name becomes the default database name. None changes nothing; a
    // name that is not a single safe file name is refused (logged).
    static void setDefaultORMPath(const std::optional<std::string>& name);
    // The store of defaultORMPath(); null when there is no default path.
    static std::shared_ptr<MUPSQLiteORM> defaultORM();
    // The store of a path, made and registered on first request; null for an
    // empty path or a file that cannot be opened.
    static std::shared_ptr<MUPSQLiteORM> ormWithPath(const std::string& path);

    // The path this store is registered under.
    const std::string& ormPath() const { return path_; }
    const std::shared_ptr<MUPSQLiteQueue>& database() const { return database_; }

    // Saving ----------------------------------------------------------------------
    // Updates the object's row when it exists, else inserts it.
    bool addOrUpdateObject(const std::shared_ptr<MUPObject>& object);
    // All in one transaction; the first failure rolls everything back.
    bool addOrUpdateObjects(const std::vector<std::shared_ptr<MUPObject>>& objects);
    bool deleteObject(const std::shared_ptr<MUPObject>& object);
    // All in one transaction; NO for an empty list.
    bool deleteObjects(const std::vector<std::shared_ptr<MUPObject>>& objects);
    bool existObject(const std::shared_ptr<MUPObject>& object) { return objectExist(object); }
    // Whether a row with the object's primary-key values exists (NO without
    // primary keys). A missing table is built and the question asked again.
    bool objectExist(const std::shared_ptr<MUPObject>& object);
    // Deletes and inserts the row inside one transaction (a savepoint), so a
    // failed insert keeps the old row.
    bool updateObject(const std::shared_ptr<MUPObject>& object);
    bool insertObject(const std::shared_ptr<MUPObject>& object);
    // Deletes the object's row and, first, the rows of the model objects it
    // references or holds in an array.
    bool deleteWithObject(const std::shared_ptr<MUPObject>& object);

    // One transaction held as one turn: "begin exclusive transaction", the
    // work (on the caller's thread; it may use this store), then "rollback
    // transaction" when it set `rollback`, else "commit transaction".
    // Answers the failure of the transaction's own statements (the work is
    // not called when the transaction cannot begin).
    plat::Status inTransaction(const std::function<void(MUPSQLiteORM& orm, bool& rollback)>& work);

    // Raw SQL ---------------------------------------------------------------------
    // A cursor before the first row, null on failure.
    std::shared_ptr<MUPSQLiteCursor> executeQuery(std::string_view sql, const plat::Array& arguments = {});
    bool executeUpdate(std::string_view sql, const plat::Array& arguments = {});
    // The same with the error.
    plat::Result<std::shared_ptr<MUPSQLiteCursor>> query(std::string_view sql, const plat::Array& arguments = {});
    plat::Status update(std::string_view sql, const plat::Array& arguments = {});

    // SQL texts (table and column names quoted; values appended to the list
    // in placeholder order) -------------------------------------------------------
    static std::string assembleInsertSql(const MUPColumnValues& columns, const std::string& tableName,
                                         plat::Array& values);
    static std::string assembleExistSqlWithDictionary(const MUPColumnValues& keys, const std::string& tableName,
                                                      plat::Array& allValues);
    static std::string assembleUpdateSqlWithDictionary(const MUPColumnValues& columns,
                                                       const MUPColumnValues& whereDictionary,
                                                       const std::string& tableName, plat::Array& allValues);
    static std::string assembelDeleteSqlWithDictionary(const MUPColumnValues& keys, const std::string& tableName,
                                                       plat::Array& allValues);

    // The column values of an object as they are written (references and
    // array elements are not saved by this).
    static MUPColumnValues encodedColumns(const MUPObject& object);

    struct Token {};
    MUPSQLiteORM(Token, std::string path, std::shared_ptr<MUPSQLiteQueue> database);

private:
    // The work in one transaction (a savepoint inside a caller's transaction),
    // undone when it answers false.
    bool allOrNothing(const std::function<bool()>& work);
    bool insertRow(const std::shared_ptr<MUPObject>& object);
    bool deleteRows(const std::shared_ptr<MUPObject>& object);
    plat::Array primaryKeyValues(const MUPObject& object, const MUPObjectClass& cls) const;

    const std::string path_;
    const std::shared_ptr<MUPSQLiteQueue> database_;
};

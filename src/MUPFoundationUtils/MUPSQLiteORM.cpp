#include "MUPFoundationUtils/MUPSQLiteORM.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/MUPObject.h"
#include "MUPFoundationUtils/MUPPorperty.h"
#include "MUPFoundationUtils/MUPSQLiteIdentifier.h"
#include "MUPFoundationUtils/MUPStoreCoding.h"
#include "plat/FileManager.h"
#include "plat/Sandbox.h"
#include "plat/SafePath.h"
#include "plat/ScopeExit.h"

namespace {

struct StoreRegistry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<MUPSQLiteORM>, std::less<>> stores;
    std::string defaultName = MUPSQLiteORM::kInitialDefaultName;
};

StoreRegistry& storeRegistry() {
    static StoreRegistry registry;
    return registry;
}

// Objects being saved or deleted on this thread: a reference cycle (a
// saved object reached again through its own references) ends there.
thread_local std::vector<const MUPObject*> objectsBeingSaved;
thread_local std::vector<const MUPObject*> objectsBeingDeleted;

class InProgress {
public:
    InProgress(std::vector<const MUPObject*>& list, const MUPObject* object) : list_(list), object_(object) {
        entered_ = std::find(list_.begin(), list_.end(), object) == list_.end();
        if (entered_) list_.push_back(object);
    }
    ~InProgress() {
        if (entered_) std::erase(list_, object_);
    }
    InProgress(const InProgress&) = delete;
    InProgress& operator=(const InProgress&) = delete;
    // False when the object was already in progress further up this thread's stack.
    bool entered() const { return entered_; }

private:
    std::vector<const MUPObject*>& list_;
    const MUPObject* object_;
    bool entered_ = false;
};

bool isModelObject(const plat::Value& value) { return value.asObjectOf<MUPObject>() != nullptr; }

// The value as written for a stored kind other than references and arrays.
plat::Value encodedScalar(int storedKind, const plat::Value& value) {
    if (value.isNilOrNull()) return plat::Value::null();
    switch (storedKind) {
        case MUPStoredKindDate: return value.isDate() ? plat::Value(MUPStoreCoding::dateText(*value.getDate())) : value;
        case MUPStoredKindDictionary: {
            auto text = MUPStoreCoding::jsonText(value);
            return text ? plat::Value(std::move(*text)) : plat::Value::null();
        }
        default: return value;
    }
}

// The reference JSON of a model object: its primary-key values, its table,
// and a class name.
plat::Dictionary referenceJSON(const MUPObject& object, const std::string& className) {
    plat::Dictionary json;
    if (auto cls = object.objectClass()) {
        for (const std::string& key : cls->primaryKeys()) {
            plat::Value value = object.objectForKeyedSubscript(key);
            json.set(key, value.isNilOrNull() ? plat::Value::null() : std::move(value));
        }
    }
    json.set(kMUPObjTableNameKey, plat::Value(object.tableName()));
    json.set(kMUPObjClassNameKey, plat::Value(className));
    return json;
}

using SaveRelated = std::function<void(const std::shared_ptr<MUPObject>&)>;

MUPColumnValues encodeColumns(const MUPObject& object, const MUPObjectClass::StoredLayout& layout,
                              const SaveRelated& saveRelated) {
    MUPColumnValues columns;
    columns.reserve(layout.properties.size());
    for (const MUPObjectClass::StoredProperty& stored : layout.properties) {
        const MUPPropertyMapEntry& entry = *stored.entry;
        const plat::Value value = stored.property && stored.property->getter
                                      ? stored.property->getter(object)
                                      : object.objectForKeyedSubscript(entry.propertyName);
        plat::Value encoded;
        if (value.isNilOrNull()) {
            encoded = plat::Value::null();
        } else if (entry.propertyType == MUPStoredKindReference) {
            if (auto related = value.asObjectOf<MUPObject>()) {
                auto text = MUPStoreCoding::jsonText(
                    plat::Value(referenceJSON(*related, entry.propertyClassName.value_or(related->className()))));
                encoded = text ? plat::Value(std::move(*text)) : plat::Value::null();
                if (saveRelated) saveRelated(related);
            } else {
                encoded = plat::Value::null();
            }
        } else if (entry.propertyType == MUPStoredKindArray) {
            const plat::Array& array = value.asArray();
            plat::Dictionary json;
            if (!array.empty() && isModelObject(array.front())) {
                json.set(kMUPObjTypeNameKey, plat::Value(kMUPObjectArrayTypeName));
                plat::Array references;
                for (const plat::Value& element : array) {
                    auto related = element.asObjectOf<MUPObject>();
                    if (!related) continue;  // every element must be a model object; others are not stored
                    references.emplace_back(referenceJSON(*related, related->className()));
                    if (saveRelated) saveRelated(related);
                }
                if (auto text = MUPStoreCoding::jsonText(plat::Value(std::move(references)))) {
                    json.set(kMUPObjTypeDataKey, plat::Value(std::move(*text)));
                }
            } else {
                json = MUPStoreCoding::plainArrayJSON(array);
            }
            auto text = MUPStoreCoding::jsonText(plat::Value(std::move(json)));
            encoded = text ? plat::Value(std::move(*text)) : plat::Value::null();
        } else {
            encoded = encodedScalar(entry.propertyType, value);
        }
        columns.emplace_back(entry.propertyName, std::move(encoded));
    }
    return columns;
}

// The primary-key column map of an object; keys without a value bind NULL.
MUPColumnValues primaryKeyColumns(const MUPObject& object, const MUPObjectClass& cls,
                                  const MUPObjectClass::StoredLayout& layout) {
    MUPColumnValues keys;
    for (const std::string& key : cls.primaryKeys()) {
        const MUPPropertyMapEntry* entry = layout.map->find(key);
        keys.emplace_back(key, encodedScalar(entry ? entry->propertyType : 0, object.objectForKeyedSubscript(key)));
    }
    return keys;
}

// Runs `work` inside a savepoint of the store's connection, as one held
// turn: its statements are undone together when it answers false.
bool atomically(MUPSQLiteQueue& database, const std::function<bool()>& work) {
    return database.inDatabase([&](MUPSQLiteConnection& db) {
        const bool outermost = !db.isInTransaction();
        if (!db.executeUpdate("SAVEPOINT mup_orm_change")) return false;
        if (work() && db.executeUpdate("RELEASE SAVEPOINT mup_orm_change")) return true;
        (void)db.executeUpdate("ROLLBACK TO SAVEPOINT mup_orm_change");
        (void)db.executeUpdate("RELEASE SAVEPOINT mup_orm_change");
        if (outermost && db.isInTransaction()) (void)db.executeUpdate("ROLLBACK");
        return false;
    });
}

}  // namespace

MUPSQLiteORM::MUPSQLiteORM(Token, std::string path, std::shared_ptr<MUPSQLiteQueue> database)
    : path_(std::move(path)), database_(std::move(database)) {}

// Registry ------------------------------------------------------------------------------

std::optional<std::string> MUPSQLiteORM::defaultORMPath() {
    const std::string folder = plat::Sandbox::documentsDirectory() + "/" + kFolderName;
    if (!plat::FileManager::isDirectory(folder) && !plat::FileManager::createDirectory(folder, true)) {
        return std::nullopt;
    }
    StoreRegistry& registry = storeRegistry();
    std::lock_guard lock(registry.mutex);
    return folder + "/" + registry.defaultName;
}

void MUPSQLiteORM::setDefaultORMPath(const std::optional<std::string>& name) {
    if (!name) return;
    if (!plat::SafePath::isSafeFileName(*name)) {
        MUPLogError("MUPSQLiteORM: the default database name %@ is not a file name", *name);
        return;
    }
    StoreRegistry& registry = storeRegistry();
    std::lock_guard lock(registry.mutex);
    registry.defaultName = *name;
}

std::shared_ptr<MUPSQLiteORM> MUPSQLiteORM::defaultORM() {
    auto path = defaultORMPath();
    return path ? ormWithPath(*path) : nullptr;
}

std::shared_ptr<MUPSQLiteORM> MUPSQLiteORM::ormWithPath(const std::string& path) {
    if (path.empty()) return nullptr;
    StoreRegistry& registry = storeRegistry();
    std::lock_guard lock(registry.mutex);
    if (auto it = registry.stores.find(path); it != registry.stores.end()) return it->second;
    auto database = MUPSQLiteQueue::open(path);
    if (!database) {
        MUPLogError("MUPSQLiteORM: cannot open %@: %@", path, database.error().localizedDescription());
        return nullptr;
    }
    auto orm = std::make_shared<MUPSQLiteORM>(Token{}, path, std::move(*database));
    registry.stores.emplace(path, orm);
    return orm;
}

// Saving ----------------------------------------------------------------------------------

bool MUPSQLiteORM::addOrUpdateObject(const std::shared_ptr<MUPObject>& object) {
    if (!object) return false;
    InProgress guard(objectsBeingSaved, object.get());
    if (!guard.entered()) return true;  // saved further up this call chain
    return objectExist(object) ? updateObject(object) : insertObject(object);
}

bool MUPSQLiteORM::allOrNothing(const std::function<bool()>& work) {
    return database_->inDatabase([&](MUPSQLiteConnection& db) {
        // Inside a caller's transaction a savepoint keeps the all-or-nothing rule.
        if (db.isInTransaction()) return atomically(*database_, work);
        bool done = false;
        auto status = inTransaction([&](MUPSQLiteORM&, bool& rollback) {
            done = work();
            rollback = !done;
        });
        if (!status) MUPLogError("MUPSQLiteORM: transaction failed: %@", status.error().localizedDescription());
        return done && status.ok();
    });
}

bool MUPSQLiteORM::addOrUpdateObjects(const std::vector<std::shared_ptr<MUPObject>>& objects) {
    if (objects.empty() || !objects.front()) return false;
    return allOrNothing([&] {
        return std::all_of(objects.begin(), objects.end(), [this](const auto& o) { return addOrUpdateObject(o); });
    });
}

bool MUPSQLiteORM::deleteObject(const std::shared_ptr<MUPObject>& object) { return object && deleteWithObject(object); }

bool MUPSQLiteORM::deleteObjects(const std::vector<std::shared_ptr<MUPObject>>& objects) {
    // An empty list is an empty transaction that answers NO.
    return allOrNothing([&] {
        return !objects.empty() &&
               std::all_of(objects.begin(), objects.end(), [this](const auto& o) { return deleteObject(o); });
    });
}

bool MUPSQLiteORM::objectExist(const std::shared_ptr<MUPObject>& object) {
    if (!object) return false;
    auto cls = object->objectClass();
    if (!cls || cls->primaryKeys().empty()) return false;
    const auto layout = cls->storedLayout();
    const MUPColumnValues keys = primaryKeyColumns(*object, *cls, *layout);
    const std::string sql = layout->cachedText("exists\n" + object->tableName(), [&] {
        plat::Array ignored;
        return assembleExistSqlWithDictionary(keys, object->tableName(), ignored);
    });
    plat::Array values;
    for (const auto& key : keys) values.push_back(key.second);
    auto count = [&]() -> plat::Result<plat::Value> {
        return database_->inDatabase([&](MUPSQLiteConnection& db) { return db.scalar(sql, values); });
    };
    auto rows = count();
    if (!rows && rows.error().localizedDescription().find("no such table") != std::string::npos) {
        // The table went away behind the store's back: build it again.
        cls->forgetBuiltTable(object->tableName(), std::static_pointer_cast<MUPSQLiteORM>(shared_from_this()));
        cls->buildTableForTableName(object->tableName(), std::static_pointer_cast<MUPSQLiteORM>(shared_from_this()));
        rows = count();
    }
    return rows && static_cast<std::uint64_t>(rows->asInt()) != 0;
}

bool MUPSQLiteORM::updateObject(const std::shared_ptr<MUPObject>& object) {
    if (!object) return false;
    return atomically(*database_, [&] { return deleteRows(object) && insertRow(object); });
}

bool MUPSQLiteORM::insertObject(const std::shared_ptr<MUPObject>& object) { return object && insertRow(object); }

bool MUPSQLiteORM::deleteWithObject(const std::shared_ptr<MUPObject>& object) {
    if (!object) return false;
    auto cls = object->objectClass();
    // Without primary keys there is no row to name: nothing is deleted.
    if (!cls || cls->primaryKeys().empty()) return false;
    return atomically(*database_, [&] { return deleteRows(object); });
}

bool MUPSQLiteORM::insertRow(const std::shared_ptr<MUPObject>& object) {
    auto cls = object->objectClass();
    if (!cls) return false;
    InProgress guard(objectsBeingSaved, object.get());
    const auto layout = cls->storedLayout();
    const MUPColumnValues columns = encodeColumns(
        *object, *layout, [this](const std::shared_ptr<MUPObject>& related) { (void)addOrUpdateObject(related); });
    const std::string sql = layout->cachedText("insert\n" + object->tableName(), [&] {
        plat::Array ignored;
        return assembleInsertSql(columns, object->tableName(), ignored);
    });
    plat::Array values;
    values.reserve(columns.size());
    for (const auto& column : columns) values.push_back(column.second);
    return executeUpdate(sql, values);
}

bool MUPSQLiteORM::deleteRows(const std::shared_ptr<MUPObject>& object) {
    auto cls = object->objectClass();
    if (!cls) return false;
    InProgress guard(objectsBeingDeleted, object.get());
    if (!guard.entered()) return true;  // deleted further up this call chain
    const auto layout = cls->storedLayout();
    for (const MUPPropertyMapEntry& entry : *layout->map) {
        const plat::Value value = object->objectForKeyedSubscript(entry.propertyName);
        if (entry.propertyType == MUPStoredKindArray) {
            const plat::Array& array = value.asArray();
            if (array.empty() || !isModelObject(array.front())) continue;
            for (const plat::Value& element : array) {
                if (auto related = element.asObjectOf<MUPObject>()) (void)deleteRows(related);
            }
        } else if (entry.propertyType == MUPStoredKindReference) {
            if (auto related = value.asObjectOf<MUPObject>()) (void)deleteRows(related);
        }
    }
    plat::Array values;
    const std::string sql =
        assembelDeleteSqlWithDictionary(primaryKeyColumns(*object, *cls, *layout), object->tableName(), values);
    return executeUpdate(sql, values);
}

plat::Status MUPSQLiteORM::inTransaction(const std::function<void(MUPSQLiteORM& orm, bool& rollback)>& work) {
    return database_->inTransaction([&](MUPSQLiteConnection&, bool& rollback) { work(*this, rollback); });
}

// Raw SQL ---------------------------------------------------------------------------------

plat::Result<std::shared_ptr<MUPSQLiteCursor>> MUPSQLiteORM::query(std::string_view sql, const plat::Array& arguments) {
    return database_->inDatabase([&](MUPSQLiteConnection& db) { return db.executeQuery(sql, arguments); });
}

plat::Status MUPSQLiteORM::update(std::string_view sql, const plat::Array& arguments) {
    return database_->inDatabase([&](MUPSQLiteConnection& db) { return db.executeUpdate(sql, arguments); });
}

std::shared_ptr<MUPSQLiteCursor> MUPSQLiteORM::executeQuery(std::string_view sql, const plat::Array& arguments) {
    auto cursor = query(sql, arguments);
    return cursor ? std::move(*cursor) : nullptr;
}

bool MUPSQLiteORM::executeUpdate(std::string_view sql, const plat::Array& arguments) {
    return update(sql, arguments).ok();
}

// SQL texts -------------------------------------------------------------------------------

std::string MUPSQLiteORM::assembleInsertSql(const MUPColumnValues& columns, const std::string& tableName,
                                            plat::Array& values) {
    std::string sql = "INSERT INTO " + mupQuotedIdentifier(tableName) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += '\n';
        sql += mupQuotedIdentifier(columns[i].first);
    }
    sql += ") VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += "\n?";
        values.push_back(columns[i].second);
    }
    sql += ")";
    return sql;
}

namespace {
void appendConditions(std::string& sql, const MUPColumnValues& keys, const char* joiner, plat::Array& values) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) sql += joiner;
        sql += '\n';
        sql += mupQuotedIdentifier(keys[i].first);
        sql += " = (?)";
        values.push_back(keys[i].second);
    }
}
}  // namespace

std::string MUPSQLiteORM::assembleExistSqlWithDictionary(const MUPColumnValues& keys, const std::string& tableName,
                                                         plat::Array& allValues) {
    std::string sql = "SELECT COUNT(*) AS numrows From " + mupQuotedIdentifier(tableName) + " WHERE  ";
    appendConditions(sql, keys, " AND ", allValues);
    return sql;
}

std::string MUPSQLiteORM::assembleUpdateSqlWithDictionary(const MUPColumnValues& columns,
                                                          const MUPColumnValues& whereDictionary,
                                                          const std::string& tableName, plat::Array& allValues) {
    std::string sql = "update " + mupQuotedIdentifier(tableName) + "  set";
    appendConditions(sql, columns, " , ", allValues);
    sql += "\n where";
    appendConditions(sql, whereDictionary, " AND ", allValues);
    return sql;
}

std::string MUPSQLiteORM::assembelDeleteSqlWithDictionary(const MUPColumnValues& keys, const std::string& tableName,
                                                          plat::Array& allValues) {
    std::string sql = "delete from " + mupQuotedIdentifier(tableName) + " where";
    appendConditions(sql, keys, " and ", allValues);
    return sql;
}

MUPColumnValues MUPSQLiteORM::encodedColumns(const MUPObject& object) {
    auto cls = object.objectClass();
    return cls ? encodeColumns(object, *cls->storedLayout(), nullptr) : MUPColumnValues();
}

#include "MUPFoundationUtils/MUPObjectClass.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "MUPFoundationUtils/MUPPorperty.h"
#include "MUPFoundationUtils/MUPSQLiteIdentifier.h"
#include "MUPFoundationUtils/MUPSQLiteORM.h"
#include "MUPFoundationUtils/MUPStoreCoding.h"
#include "plat/Json.h"

namespace {

// Defined model classes by name and by C++ type.
struct ClassTable {
    std::shared_mutex mutex;
    std::map<std::string, std::shared_ptr<const MUPObjectClass>, std::less<>> byName;
    std::map<std::type_index, std::shared_ptr<const MUPObjectClass>> byType;
};

ClassTable& classTable() {
    static ClassTable table;
    return table;
}

// The process-wide registries of mapping, guarded by the progress lock.
struct MappingRegistries {
    std::map<std::string, std::shared_ptr<const MUPPropertyMap>, std::less<>> propertyMaps;
    std::map<std::string, bool, std::less<>> mappedClasses;
    std::map<std::string, std::vector<std::string>, std::less<>> builtTables;
};

// Counts changes of the property maps, so a class can tell without the
// progress lock whether its cached layout is still current.
std::atomic<std::uint64_t> mappingGeneration{1};

std::mutex& progressMutex() {
    static std::mutex mutex;
    return mutex;
}

MappingRegistries& registries() {
    static MappingRegistries instance;
    return instance;
}

bool contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The stored kind, default and class name of a declared property, or none
// when the property is not stored.
struct StoredDeclaration {
    int storedKind;
    plat::Value defaultValue;
    std::optional<std::string> className;
};

std::optional<StoredDeclaration> storedDeclaration(const MUPObjectClass::Property& property) {
    switch (MUPPorperty::typeOfProperty(property.attributes)) {
        case MUPPropertyKindInt:
        case MUPPropertyKindShort:
        case MUPPropertyKindLong: return StoredDeclaration{MUPStoredKindInteger, plat::Value(0), std::nullopt};
        case MUPPropertyKindFloat:
        case MUPPropertyKindDouble: return StoredDeclaration{MUPStoredKindReal, plat::Value(0), std::nullopt};
        case MUPPropertyKindString: return StoredDeclaration{MUPStoredKindText, plat::Value(""), std::nullopt};
        case MUPPropertyKindDate: return StoredDeclaration{MUPStoredKindDate, plat::Value(plat::Date(0)), std::nullopt};
        case MUPPropertyKindNumber: return StoredDeclaration{MUPStoredKindNumber, plat::Value(0), std::nullopt};
        case MUPPropertyKindArray:
            return StoredDeclaration{MUPStoredKindArray, plat::Value(plat::Array{}), std::nullopt};
        case MUPPropertyKindDictionary:
            return StoredDeclaration{MUPStoredKindDictionary, plat::Value(plat::Dictionary{}), std::nullopt};
        case MUPPropertyKindObject: {
            // Only a defined model class can be stored as a reference.
            auto className = MUPPorperty::classNameOfProperty(property.attributes);
            if (!className || !MUPObjectClass::named(*className)) return std::nullopt;
            return StoredDeclaration{MUPStoredKindReference, plat::Value::null(), std::move(className)};
        }
        default: return std::nullopt;
    }
}

const char* columnType(int storedKind) {
    switch (storedKind) {
        case MUPStoredKindInteger:
        case MUPStoredKindNumber: return "INTEGER";
        case MUPStoredKindReal: return "REAL";
        default: return "TEXT";
    }
}

// The default clause of a column.
std::string defaultClause(const plat::Value& value) {
    if (value.isNilOrNull()) return " DEFAULT NULL";
    if (value.isNumber()) return " DEFAULT " + value.asString();
    std::string text;
    if (value.isDate()) {
        text = MUPStoreCoding::dateText(*value.getDate());
    } else if (value.isArray() || value.isDictionary()) {
        // The compact form of what an empty array or dictionary is stored as.
        plat::Value stored = value;
        if (value.isArray()) {
            stored = plat::Value::dictionary({{kMUPObjTypeNameKey, kMUPNonObjectArrayTypeName},
                                              {kMUPObjTypeDataKey, plat::Json::write(value).valueOr("[]")}});
        }
        text = plat::Json::write(stored).valueOr("{}");
    } else {
        text = value.asString(value.description());
    }
    return " DEFAULT " + mupQuotedLiteral(text);
}

}  // namespace

MUPObjectClass::MUPObjectClass(Token, std::string name, std::shared_ptr<const MUPObjectClass> superclass,
                               std::type_index type)
    : name_(std::move(name)), superclass_(std::move(superclass)), type_(type) {}

void MUPObjectClass::registerBaseClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        plat::ModelMapper::registerBaseClass();
        plat::ClassRegistry::shared().define<MUPObject>("MUPObject", "Model", nullptr);
    });
}

void MUPObjectClass::publish(const std::shared_ptr<MUPObjectClass>& cls) {
    ClassTable& table = classTable();
    std::unique_lock lock(table.mutex);
    table.byName[cls->name_] = cls;
    table.byType[cls->type_] = cls;
}

std::shared_ptr<const MUPObjectClass> MUPObjectClass::named(std::string_view name) {
    ClassTable& table = classTable();
    std::shared_lock lock(table.mutex);
    auto it = table.byName.find(name);
    return it == table.byName.end() ? nullptr : it->second;
}

std::shared_ptr<const MUPObjectClass> MUPObjectClass::forType(std::type_index type) {
    ClassTable& table = classTable();
    std::shared_lock lock(table.mutex);
    auto it = table.byType.find(type);
    return it == table.byType.end() ? nullptr : it->second;
}

bool MUPObjectClass::isSubclassOf(const MUPObjectClass& other) const {
    for (const MUPObjectClass* cls = this; cls != nullptr; cls = cls->superclass_.get()) {
        if (cls == &other || cls->name_ == other.name_) return true;
    }
    return false;
}

const MUPObjectClass::Property* MUPObjectClass::findProperty(std::string_view name) const {
    for (const MUPObjectClass* cls = this; cls != nullptr; cls = cls->superclass_.get()) {
        auto it = cls->declaredIndex_.find(name);
        if (it != cls->declaredIndex_.end()) return &cls->declared_[it->second];
    }
    return nullptr;
}

std::shared_ptr<MUPObject> MUPObjectClass::createObject() const { return createObject(MUPSQLiteORM::defaultORM()); }

std::shared_ptr<MUPObject> MUPObjectClass::createObject(const std::shared_ptr<MUPSQLiteORM>& defaultStore) const {
    if (!factory_) return nullptr;
    buildTableForTableName(tableNameOrClassName(), defaultStore);
    return newObject(defaultStore);
}

std::shared_ptr<MUPObject> MUPObjectClass::newObject(const std::shared_ptr<MUPSQLiteORM>& defaultStore) const {
    if (!factory_) return nullptr;
    std::shared_ptr<MUPObject> object = factory_();
    object->class_ = shared_from_this();
    object->tableName_ = tableNameOrClassName();
    object->orm_ = defaultStore;
    return object;
}

std::string MUPObjectClass::StoredLayout::cachedText(const std::string& key,
                                                     const std::function<std::string()>& make) const {
    {
        std::lock_guard lock(textsMutex_);
        if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    }
    std::string text = make();
    std::lock_guard lock(textsMutex_);
    return texts_.try_emplace(key, std::move(text)).first->second;
}

// Mapping ---------------------------------------------------------------------------

void MUPObjectClass::lockProgress() { progressMutex().lock(); }

void MUPObjectClass::unlockProgress() { progressMutex().unlock(); }

bool MUPObjectClass::isRelationMapped() const {
    std::lock_guard lock(progressMutex());
    auto [it, added] = registries().mappedClasses.try_emplace(name_, false);
    return it->second;
}

void MUPObjectClass::mapRelation() const {
    if (isRelationMapped()) return;
    // Declarations are immutable once defined, so the map is computed
    // outside the lock; two threads mapping at once compute the same map.
    MUPPropertyMap map;
    for (const MUPObjectClass* cls = this; cls != nullptr; cls = cls->superclass_.get()) {
        for (const Property& property : cls->declared_) {
            if (property.name.ends_with('_') || contains(config_.ignoredProperties, property.name)) continue;
            auto stored = storedDeclaration(property);
            if (!stored) continue;
            map.add(MUPPropertyMapEntry{property.name, std::move(stored->className), std::move(stored->defaultValue),
                                        stored->storedKind});
        }
    }
    std::lock_guard lock(progressMutex());
    MappingRegistries& r = registries();
    if (r.mappedClasses[name_]) return;  // another thread was first
    auto& recorded = r.propertyMaps[name_];
    auto merged = std::make_shared<MUPPropertyMap>(recorded ? *recorded : MUPPropertyMap());
    for (const MUPPropertyMapEntry& entry : map) merged->add(entry);
    recorded = std::move(merged);
    r.mappedClasses[name_] = true;
    mappingGeneration.fetch_add(1);
}

std::shared_ptr<const MUPPropertyMap> MUPObjectClass::mappedPropertyMap() const {
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            std::lock_guard lock(progressMutex());
            const MappingRegistries& r = registries();
            auto mapped = r.mappedClasses.find(name_);
            if (mapped != r.mappedClasses.end() && mapped->second) {
                auto it = r.propertyMaps.find(name_);
                if (it != r.propertyMaps.end() && it->second) return it->second;
                return std::make_shared<const MUPPropertyMap>();
            }
        }
        mapRelation();
    }
    return std::make_shared<const MUPPropertyMap>();
}

std::shared_ptr<const MUPObjectClass::StoredLayout> MUPObjectClass::storedLayout() const {
    const std::uint64_t generation = mappingGeneration.load();
    {
        std::lock_guard lock(layoutMutex_);
        if (layout_ && layoutGeneration_ == generation) return layout_;
    }
    auto map = mappedPropertyMap();
    std::lock_guard lock(layoutMutex_);
    if (layout_ && layout_->map == map) {
        layoutGeneration_ = generation;
        return layout_;
    }
    auto layout = std::make_shared<StoredLayout>();
    layout->map = map;
    for (const MUPPropertyMapEntry& entry : *map)
        layout->properties.push_back({&entry, findProperty(entry.propertyName)});
    layout_ = layout;
    layoutGeneration_ = generation;
    return layout;
}

std::optional<MUPPropertyMap> MUPObjectClass::properties() const {
    std::lock_guard lock(progressMutex());
    const MappingRegistries& r = registries();
    auto mapped = r.mappedClasses.find(name_);
    if (mapped == r.mappedClasses.end() || !mapped->second) return std::nullopt;
    auto it = r.propertyMaps.find(name_);
    return it == r.propertyMaps.end() || !it->second ? MUPPropertyMap() : *it->second;
}

void MUPObjectClass::mapProperty(const std::string& name, int type, const std::optional<std::string>& forClass,
                                 const plat::Value& defaultValue) const {
    std::lock_guard lock(progressMutex());
    auto& recorded = registries().propertyMaps[name_];
    auto changed = std::make_shared<MUPPropertyMap>(recorded ? *recorded : MUPPropertyMap());
    changed->add(
        MUPPropertyMapEntry{name, forClass, defaultValue.isNilOrNull() ? plat::Value::null() : defaultValue, type});
    recorded = std::move(changed);
    mappingGeneration.fetch_add(1);
}

void MUPObjectClass::mapProperty(const std::string& name, int type, const plat::Value& defaultValue) const {
    mapProperty(name, type, std::nullopt, defaultValue);
}

void MUPObjectClass::mapProperty(const std::string& name, const std::string& forClass,
                                 const plat::Value& defaultValue) const {
    mapProperty(name, MUPStoredKindReference, forClass, defaultValue);
}

// Tables ------------------------------------------------------------------------------

bool MUPObjectClass::isTableBuiltForTableName(const std::string& table,
                                              const std::shared_ptr<MUPSQLiteORM>& orm) const {
    if (!orm) return false;
    std::lock_guard lock(progressMutex());
    const auto& built = registries().builtTables;
    auto it = built.find(table);
    return it != built.end() && contains(it->second, orm->ormPath());
}

bool MUPObjectClass::buildTableForTableName(const std::string& table, const std::shared_ptr<MUPSQLiteORM>& orm) const {
    if (!orm || table.empty()) return false;
    if (isTableBuiltForTableName(table, orm)) return true;
    mapRelation();
    if (!orm->executeUpdate(assembleCreateTable(table))) return false;
    {
        std::lock_guard lock(progressMutex());
        auto& paths = registries().builtTables[table];
        if (!contains(paths, orm->ormPath())) paths.push_back(orm->ormPath());
    }
    if (!config_.indices.empty()) (void)orm->executeUpdate(assembleCreateIndex(table, config_.indices));
    return true;
}

bool MUPObjectClass::isTableBuiltForTableName(const std::string& table) const {
    return isTableBuiltForTableName(table, MUPSQLiteORM::defaultORM());
}

bool MUPObjectClass::buildTableForTableName(const std::string& table) const {
    return buildTableForTableName(table, MUPSQLiteORM::defaultORM());
}

void MUPObjectClass::forgetBuiltTable(const std::string& table, const std::shared_ptr<MUPSQLiteORM>& orm) const {
    if (!orm) return;
    std::lock_guard lock(progressMutex());
    auto& built = registries().builtTables;
    auto it = built.find(table);
    if (it == built.end()) return;
    std::erase(it->second, orm->ormPath());
}

std::string MUPObjectClass::assembleCreateTable(const std::string& table) const {
    const auto mapped = mappedPropertyMap();
    const MUPPropertyMap& map = *mapped;
    const bool singleKey = config_.primaryKeys.size() == 1;
    std::string sql = "CREATE TABLE IF NOT EXISTS " + mupQuotedIdentifier(table) + " ( ";
    bool first = true;
    for (const MUPPropertyMapEntry& entry : map) {
        if (!first) sql += ", ";
        first = false;
        sql += '\n';
        sql += mupQuotedIdentifier(entry.propertyName);
        sql += ' ';
        sql += columnType(entry.propertyType);
        if (singleKey && entry.propertyName == config_.primaryKeys.front()) {
            sql += " PRIMARY KEY";
            if (config_.autoIncrement) sql += " AUTOINCREMENT";
        }
        sql += defaultClause(entry.propertyDefaultvalue);
    }
    if (config_.primaryKeys.size() >= 2) {
        sql += " ,primary key(";
        for (std::size_t i = 0; i < config_.primaryKeys.size(); ++i) {
            if (i > 0) sql += ",";
            sql += mupQuotedIdentifier(config_.primaryKeys[i]);
        }
        sql += ")";
    }
    sql += ")";
    return sql;
}

std::string MUPObjectClass::assembleCreateIndex(const std::string& table, const std::vector<std::string>& indices) {
    std::string sql = "CREATE INDEX IF NOT EXISTS " + mupQuotedIdentifier("idx_" + table) + " ON " +
                      mupQuotedIdentifier(table) + " ( ";
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += mupQuotedIdentifier(indices[i]);
    }
    sql += " )";
    return sql;
}

std::shared_ptr<MUPSQLiteORM> MUPObjectClass::MUPORM() { return MUPSQLiteORM::defaultORM(); }

std::string MUPObjectClass::assembleUpdateSqlForTable(const std::string& table, const MUPColumnValues& dictonary,
                                                      const MUPColumnValues& condition, plat::Array& allValues) {
    std::string sql = "update " + mupQuotedIdentifier(table) + " set \n";
    for (std::size_t i = 0; i < dictonary.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += mupQuotedIdentifier(dictonary[i].first) + " = (?)";
        allValues.push_back(dictonary[i].second);
    }
    if (!condition.empty()) {
        sql += " where \n";
        for (std::size_t i = 0; i < condition.size(); ++i) {
            if (i > 0) sql += " AND ";
            sql += mupQuotedIdentifier(condition[i].first) + " = (?)";
            allValues.push_back(condition[i].second);
        }
    }
    return sql;
}

#include "MUPFoundationUtils/MUPObject.h"

#include <map>

#include "MUPFoundationUtils/MUPObjectClass.h"
#include "MUPFoundationUtils/MUPSQLiteORM.h"
#include "MUPFoundationUtils/MUPStoreCoding.h"

MUPObject::~MUPObject() = default;

void MUPObject::setTableName(const std::string& tableName) {
    if (tableName.empty()) return;
    tableName_ = tableName;
    if (auto cls = objectClass()) cls->buildTableForTableName(tableName_);
}

const std::shared_ptr<const MUPObjectClass>& MUPObject::objectClass() const {
    if (!class_) class_ = MUPObjectClass::forType(typeid(*this));
    return class_;
}

plat::Value MUPObject::objectForKeyedSubscript(std::string_view key) const {
    if (key.empty()) return {};
    const auto& cls = objectClass();
    const MUPObjectClass::Property* property = cls ? cls->findProperty(key) : nullptr;
    if (property != nullptr && property->getter) return property->getter(*this);
    return plat::ClassRegistry::shared().valueForKey(*this, key);
}

bool MUPObject::setValueForKey(std::string_view key, const plat::Value& value) {
    if (key.empty()) return false;
    auto cls = objectClass();
    const MUPObjectClass::Property* property = cls ? cls->findProperty(key) : nullptr;
    if (property != nullptr && property->setter) {
        property->setter(*this, value);
        return true;
    }
    return plat::ClassRegistry::shared().setValueForKey(*this, key, value);
}

bool MUPObject::save() {
    auto orm = MUPORM();
    return orm && orm->addOrUpdateObject(std::static_pointer_cast<MUPObject>(shared_from_this()));
}

bool MUPObject::remove() {
    auto orm = MUPORM();
    return orm && orm->deleteObject(std::static_pointer_cast<MUPObject>(shared_from_this()));
}

bool MUPObject::exist() {
    std::string table = tableName_;
    if (table.empty()) {
        auto cls = objectClass();
        table = cls ? cls->tableNameOrClassName() : className();
    }
    return existInTable(table);
}

bool MUPObject::existInTable(const std::string& table) {
    setTableName(table);
    auto orm = MUPORM();
    return orm && orm->existObject(std::static_pointer_cast<MUPObject>(shared_from_this()));
}

bool MUPObject::patch(const plat::Dictionary& changes) {
    plat::Dictionary direct;
    std::map<std::string, plat::Dictionary> nested;
    for (const auto& [key, value] : changes) {
        const std::size_t dot = key.find('.');
        if (dot == std::string::npos) {
            direct.set(key, value);
            continue;
        }
        const std::string owner = key.substr(0, dot);
        const std::string rest = key.substr(dot + 1);
        const plat::Value current = objectForKeyedSubscript(owner);
        if (current.isDictionary()) {
            // Each dotted key starts again from the dictionary held in memory.
            plat::Dictionary copy = current.asDictionary();
            copy.set(rest, value);
            auto text = MUPStoreCoding::jsonText(plat::Value(std::move(copy)));
            direct.set(owner, text ? plat::Value(std::move(*text)) : plat::Value::null());
        } else {
            nested[owner].set(rest, value);
        }
    }
    for (const auto& [owner, ownerChanges] : nested) {
        auto related = objectForKeyedSubscript(owner).asObjectOf<MUPObject>();
        if (related && !related->patch(ownerChanges)) return false;
    }
    return pacthObjectFromDictionary(direct);
}

bool MUPObject::pacthObjectFromDictionary(const plat::Dictionary& changes) {
    auto cls = objectClass();
    auto orm = MUPORM();
    if (!cls || !orm) return false;
    MUPColumnValues condition;
    for (const std::string& key : cls->primaryKeys()) {
        plat::Value value = objectForKeyedSubscript(key);
        if (!value.isNilOrNull()) condition.emplace_back(key, std::move(value));
    }
    // Without a key value the update would change every row of the table.
    if (condition.empty()) return false;
    MUPColumnValues columns(changes.begin(), changes.end());
    plat::Array values;
    const std::string sql = MUPObjectClass::assembleUpdateSqlForTable(tableName_, columns, condition, values);
    return orm->executeUpdate(sql, values);
}

std::string MUPObject::description() const {
    std::string text = "<" + className() + ": table " + tableName_;
    if (auto cls = objectClass()) {
        for (const std::string& key : cls->primaryKeys()) {
            text += ", " + key + " = " + objectForKeyedSubscript(key).description();
        }
    }
    return text + ">";
}

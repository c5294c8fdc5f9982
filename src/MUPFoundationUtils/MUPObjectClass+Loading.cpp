// Turning rows back into model objects.
#include <vector>

#include "MUPFoundationUtils/MUPObjectClass.h"
#include "MUPFoundationUtils/MUPPorperty.h"
#include "MUPFoundationUtils/MUPSQLiteIdentifier.h"
#include "MUPFoundationUtils/MUPSQLiteORM.h"
#include "MUPFoundationUtils/MUPStoreCoding.h"
#include "plat/ScopeExit.h"

namespace {

// Stored references may form cycles (a row naming itself through others);
// loading follows them only this deep.
constexpr int kMaxReferenceDepth = 32;
thread_local int referenceDepth = 0;

// The objects a reference JSON names: the class of "mup_Obj_Class_Name",
// the table of "mup_Obj_Table_Name", every other member a column condition.
std::vector<std::shared_ptr<MUPObject>> objectsOfReference(const plat::Value& reference,
                                                           const std::shared_ptr<MUPSQLiteORM>& orm) {
    const plat::Dictionary* json = reference.getDictionary();
    if (json == nullptr || referenceDepth >= kMaxReferenceDepth) return {};
    auto cls = MUPObjectClass::named((*json)[kMUPObjClassNameKey].asString());
    const std::string table = (*json)[kMUPObjTableNameKey].asString();
    if (!cls || table.empty()) return {};
    MUPColumnValues condition;
    for (const auto& [key, value] : *json) {
        if (key != kMUPObjClassNameKey && key != kMUPObjTableNameKey) condition.emplace_back(key, value);
    }
    ++referenceDepth;
    plat::ScopeExit leave([] { --referenceDepth; });
    return cls->findObjectsWithCondition(table, condition, orm);
}

}  // namespace

std::shared_ptr<MUPObject> MUPObjectClass::objectFromDictionary(const plat::Dictionary& row,
                                                                const std::shared_ptr<MUPSQLiteORM>& orm) const {
    const auto defaultStore = MUPSQLiteORM::defaultORM();
    buildTableForTableName(tableNameOrClassName(), defaultStore);
    const auto layout = storedLayout();
    std::vector<const plat::Value*> values;
    values.reserve(layout->properties.size());
    for (const StoredProperty& stored : layout->properties) values.push_back(row.find(stored.entry->propertyName));
    return objectFromRow(values, orm, defaultStore, *layout);
}

std::shared_ptr<MUPObject> MUPObjectClass::objectFromRow(const std::vector<const plat::Value*>& row,
                                                         const std::shared_ptr<MUPSQLiteORM>& orm,
                                                         const std::shared_ptr<MUPSQLiteORM>& defaultStore,
                                                         const StoredLayout& layout) const {
    std::shared_ptr<MUPObject> object = newObject(defaultStore);
    if (!object) return nullptr;
    const std::shared_ptr<MUPSQLiteORM>& store = orm ? orm : defaultStore;
    for (std::size_t i = 0; i < layout.properties.size(); ++i) {
        const MUPPropertyMapEntry& entry = *layout.properties[i].entry;
        const Property* property = layout.properties[i].property;
        if (row[i] == nullptr || row[i]->isNilOrNull()) continue;
        const plat::Value& value = *row[i];
        if (property == nullptr || !property->setter) continue;
        switch (entry.propertyType) {
            case MUPStoredKindReference: {
                if (!value.isString()) break;
                auto found = objectsOfReference(MUPStoreCoding::parseJSON(value.stringView()), store);
                property->setter(*object, found.empty() ? plat::Value() : plat::Value(found.front()));
                break;
            }
            case MUPStoredKindArray: {
                if (!value.isString()) break;
                const plat::Value json = MUPStoreCoding::parseJSON(value.stringView());
                const plat::Value& data = json[kMUPObjTypeDataKey];
                if (json[kMUPObjTypeNameKey].stringView() == kMUPNonObjectArrayTypeName) {
                    if (data.isString()) {
                        const plat::Value array = MUPStoreCoding::parseJSON(data.stringView());
                        if (!array.isNilOrNull()) property->setter(*object, array);
                    }
                    break;
                }
                plat::Array objects;
                const plat::Value references =
                    data.isString() ? MUPStoreCoding::parseJSON(data.stringView()) : plat::Value();
                for (const plat::Value& reference : references.asArray()) {
                    for (auto& found : objectsOfReference(reference, store)) objects.emplace_back(std::move(found));
                }
                property->setter(*object, plat::Value(std::move(objects)));
                break;
            }
            case MUPStoredKindDictionary:
                if (value.isString()) {
                    const plat::Value dictionary = MUPStoreCoding::parseJSON(value.stringView());
                    if (!dictionary.isNilOrNull()) property->setter(*object, dictionary);
                }
                break;
            case MUPStoredKindDate:
                if (auto date = MUPStoreCoding::dateFromText(value.stringView())) {
                    property->setter(*object, plat::Value(*date));
                }
                break;
            default: property->setter(*object, value); break;
        }
    }
    return object;
}

std::string MUPObjectClass::assembleSelectSqlFromTable(const std::string& table,
                                                       const std::optional<MUPColumnValues>& condition,
                                                       plat::Array& allValues) {
    std::string sql = "select * from " + mupQuotedIdentifier(table);
    if (!condition) return sql;
    sql += " where \n";
    for (std::size_t i = 0; i < condition->size(); ++i) {
        if (i > 0) sql += " AND ";
        sql += mupQuotedIdentifier((*condition)[i].first) + " = (?)";
        allValues.push_back((*condition)[i].second);
    }
    return sql;
}

std::vector<std::shared_ptr<MUPObject>> MUPObjectClass::loadObjects(const std::shared_ptr<MUPSQLiteORM>& orm,
                                                                    const std::string& sql,
                                                                    const plat::Array& values) const {
    std::vector<std::shared_ptr<MUPObject>> objects;
    if (!orm) return objects;
    const auto layout = storedLayout();
    // Rows are read to the end in one turn before any referenced row is
    // loaded; each row keeps the columns of the stored properties, in layout order.
    std::vector<int> columnOfProperty(layout->properties.size(), -1);
    std::vector<plat::Value> cells;
    std::size_t rowCount = 0;
    orm->database()->inDatabase([&](MUPSQLiteConnection& db) {
        auto cursor = db.executeQuery(sql, values);
        if (!cursor) return;
        for (int column = 0; column < (*cursor)->columnCount(); ++column) {
            const std::string name = (*cursor)->columnName(column);
            for (std::size_t i = 0; i < layout->properties.size(); ++i) {
                if (columnOfProperty[i] < 0 && layout->properties[i].entry->propertyName == name) {
                    columnOfProperty[i] = column;
                }
            }
        }
        while ((*cursor)->next()) {
            for (int column : columnOfProperty) {
                cells.push_back(column < 0 ? plat::Value() : (*cursor)->objectForColumnIndex(column));
            }
            ++rowCount;
        }
        (*cursor)->close();
    });
    objects.reserve(rowCount);
    // Every object is created as by createObject(): the class table is built
    // in the default store (once here), and the default store remembered.
    const auto defaultStore = MUPSQLiteORM::defaultORM();
    buildTableForTableName(tableNameOrClassName(), defaultStore);
    const std::size_t width = columnOfProperty.size();
    std::vector<const plat::Value*> row(width);
    for (std::size_t r = 0; r < rowCount; ++r) {
        for (std::size_t i = 0; i < width; ++i) row[i] = &cells[r * width + i];
        if (auto object = objectFromRow(row, orm, defaultStore, *layout)) objects.push_back(std::move(object));
    }
    return objects;
}

std::vector<std::shared_ptr<MUPObject>> MUPObjectClass::findObjectsWithCondition(
    const std::string& table, const MUPColumnValues& condition, const std::shared_ptr<MUPSQLiteORM>& orm) const {
    plat::Array values;
    const std::string sql = assembleSelectSqlFromTable(table, condition, values);
    auto objects = loadObjects(orm ? orm : MUPSQLiteORM::defaultORM(), sql, values);
    for (auto& object : objects) object->setTableName(table);
    return objects;
}

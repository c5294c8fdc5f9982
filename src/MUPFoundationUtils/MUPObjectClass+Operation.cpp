// Queries of the object store by class: all rows, condition maps and predicates.
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/MUPObjectClass.h"
#include "MUPFoundationUtils/MUPPredicate+SQL.h"
#include "MUPFoundationUtils/MUPResultSet.h"
#include "MUPFoundationUtils/MUPSQLiteIdentifier.h"
#include "MUPFoundationUtils/MUPSQLiteORM.h"

namespace {
// Whether the predicate holds a comparison on a key path into a related
// object, which SQL sees as "1".
bool hasRelatedKeyPath(const MUPPredicate& predicate) {
    switch (predicate.kind()) {
        case MUPPredicate::Kind::Comparison:
            for (const MUPExpression* side : {&predicate.leftExpression(), &predicate.rightExpression()}) {
                if (side->expressionType() == MUPExpression::Type::KeyPath &&
                    side->keyPath().find('.') != std::string::npos) {
                    return true;
                }
            }
            return false;
        case MUPPredicate::Kind::Compound:
            for (const MUPPredicate& sub : predicate.subpredicates()) {
                if (hasRelatedKeyPath(sub)) return true;
            }
            return false;
        default: return false;
    }
}
}  // namespace

std::shared_ptr<MUPResultSet> MUPObjectClass::allObjects() const {
    return findAllObjectsIntable(tableNameOrClassName());
}

std::shared_ptr<MUPResultSet> MUPObjectClass::allObjectsInTable(const std::string& table) const {
    return findAllObjectsIntable(table);
}

std::shared_ptr<MUPResultSet> MUPObjectClass::allObjectsWithPredicate(const MUPPredicate& predicate) const {
    return findAllObjectsIntable(tableNameOrClassName(), MUPSQLiteORM::defaultORM(), predicate);
}

std::shared_ptr<MUPResultSet> MUPObjectClass::allObjectsInTable(const std::string& table,
                                                                const MUPPredicate& predicate) const {
    return findAllObjectsIntable(table, MUPSQLiteORM::defaultORM(), predicate);
}

std::shared_ptr<MUPResultSet> MUPObjectClass::allObjectsWhere(std::string_view predicateFormat) const {
    return allObjectsInTableWhere(tableNameOrClassName(), predicateFormat);
}

std::shared_ptr<MUPResultSet> MUPObjectClass::allObjectsInTableWhere(const std::string& table,
                                                                     std::string_view predicateFormat) const {
    auto predicate = MUPPredicate::predicateWithFormat(predicateFormat);
    if (!predicate) {
        MUPLogError("%@: %@", name_, predicate.error().localizedDescription());
        return MUPResultSet::resultSetWithObjects({});
    }
    return allObjectsInTable(table, *predicate);
}

std::shared_ptr<MUPResultSet> MUPObjectClass::allObjectsInORM(const std::shared_ptr<MUPSQLiteORM>& orm) const {
    return allObjectsInORM(orm, tableNameOrClassName());
}

std::shared_ptr<MUPResultSet> MUPObjectClass::allObjectsInORM(const std::shared_ptr<MUPSQLiteORM>& orm,
                                                              const std::string& table) const {
    return findAllObjectsInOrm(orm, table);
}

std::shared_ptr<MUPResultSet> MUPObjectClass::findAllObjectsIntable(const std::string& table,
                                                                    const std::shared_ptr<MUPSQLiteORM>& orm,
                                                                    const MUPPredicate& predicate) const {
    std::optional<plat::Array> values;
    bool shouldBreak = false;
    const auto condition = translateToSQLWithValues(predicate, values, shouldBreak);
    if (!condition || !orm) return MUPResultSet::resultSetWithObjects({});
    const std::string sql = "select * from " + mupQuotedIdentifier(table) + " where " + *condition;
    auto objects = loadObjects(orm, sql, values.value_or(plat::Array{}));
    if (predicate.kind() == MUPPredicate::Kind::Compound || hasRelatedKeyPath(predicate)) {
        std::erase_if(objects, [&](const auto& object) { return !predicate.evaluateWithObject(plat::Value(object)); });
    }
    return MUPResultSet::resultSetWithObjects(std::move(objects));
}

std::shared_ptr<MUPResultSet> MUPObjectClass::findAllObjectsIntable(const std::string& table) const {
    return findAllObjectsInOrm(MUPSQLiteORM::defaultORM(), table);
}

std::shared_ptr<MUPResultSet> MUPObjectClass::findAllObjectsInOrm(const std::shared_ptr<MUPSQLiteORM>& orm,
                                                                  const std::string& table) const {
    plat::Array values;
    return MUPResultSet::resultSetWithObjects(
        loadObjects(orm, assembleSelectSqlFromTable(table, std::nullopt, values), values));
}

std::shared_ptr<MUPResultSet> MUPObjectClass::findAllObjectsIntable(const std::string& table,
                                                                    const MUPColumnValues& condition) const {
    return MUPResultSet::resultSetWithObjects(findObjectsWithCondition(table, condition, MUPSQLiteORM::defaultORM()));
}

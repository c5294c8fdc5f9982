#include "MUPFoundationUtils/MUPPredicate+SQL.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/MUPSQLiteIdentifier.h"
#include "MUPFoundationUtils/MUPStoreCoding.h"

namespace {

struct OperatorTexts {
    const char* text;
    const char* nullText;
};

std::optional<OperatorTexts> operatorTexts(MUPPredicateOperatorType type) {
    switch (type) {
        case MUPPredicateOperatorType::LessThan: return OperatorTexts{" < ", " IS NOT "};
        case MUPPredicateOperatorType::LessThanOrEqualTo: return OperatorTexts{" <= ", " IS NOT "};
        case MUPPredicateOperatorType::GreaterThan: return OperatorTexts{" > ", " IS NOT "};
        case MUPPredicateOperatorType::GreaterThanOrEqualTo: return OperatorTexts{" >= ", " IS NOT "};
        case MUPPredicateOperatorType::EqualTo: return OperatorTexts{" = ", " IS "};
        case MUPPredicateOperatorType::NotEqualTo: return OperatorTexts{" != ", " IS NOT "};
        case MUPPredicateOperatorType::In: return OperatorTexts{" IN ", " IS "};
        default: return std::nullopt;
    }
}

void logNotUnderstood(const MUPPredicate& predicate) {
    MUPLogError("<ERROR> didn't understand predicate: %@", predicate.predicateFormat());
}

}  // namespace

std::optional<std::string> translateToSQLWithValues(const MUPPredicate& predicate, std::optional<plat::Array>& values,
                                                    bool& shouldBreak) {
    shouldBreak = false;
    switch (predicate.kind()) {
        case MUPPredicate::Kind::Comparison: {
            auto text = translateToSQLFromComparisonPredicate(predicate, values, shouldBreak);
            if (text && text->find('.') != std::string::npos) {
                // A key path into a related object: always true here, checked in memory.
                values.reset();
                return std::string("1");
            }
            return text;
        }
        case MUPPredicate::Kind::Compound: return translateToSQLFromCompoundPredicate(predicate, values, shouldBreak);
        default:
            logNotUnderstood(predicate);
            values.reset();
            return std::nullopt;
    }
}

std::optional<std::string> translateToSQLFromComparisonPredicate(const MUPPredicate& predicate,
                                                                 std::optional<plat::Array>& values,
                                                                 bool& shouldBreak) {
    shouldBreak = false;
    values.reset();
    const auto texts = operatorTexts(predicate.predicateOperatorType());
    if (!texts) {
        MUPLogError("<ERROR> NSPredicate not supported operation type. Type: %i Predicate: %@",
                    static_cast<int>(predicate.predicateOperatorType()), predicate.predicateFormat());
        return std::nullopt;
    }
    // The right side of IN is a list of bound values (or nil); a key path there would name a table in SQL.
    if (predicate.predicateOperatorType() == MUPPredicateOperatorType::In &&
        predicate.rightExpression().expressionType() != MUPExpression::Type::ConstantValue) {
        logNotUnderstood(predicate);
        return std::nullopt;
    }
    plat::Array list;
    const auto left = expStringFromExpression(predicate.leftExpression(), list, shouldBreak);
    const std::size_t leftCount = list.size();
    auto right = expStringFromExpression(predicate.rightExpression(), list, shouldBreak);
    if (!left || !right) {
        logNotUnderstood(predicate);
        return std::nullopt;
    }
    const bool nullForm = *left == "NULL" || *right == "NULL";
    if (predicate.predicateOperatorType() == MUPPredicateOperatorType::In && !nullForm &&
        predicate.rightExpression().expressionType() == MUPExpression::Type::ConstantValue) {
        // One placeholder per value of the list: (?, ? , ? ).
        std::string placeholders = "(";
        for (std::size_t i = leftCount; i < list.size(); ++i) placeholders += i == leftCount ? "?" : ", ? ";
        right = placeholders + ")";
    }
    std::string text = *left + " " + (nullForm ? texts->nullText : texts->text) + " " + *right;
    if (!list.empty()) values = std::move(list);
    return text;
}

std::optional<std::string> translateToSQLFromCompoundPredicate(const MUPPredicate& predicate,
                                                               std::optional<plat::Array>& values, bool& shouldBreak) {
    shouldBreak = false;
    const auto& subpredicates = predicate.subpredicates();
    const MUPCompoundPredicateType type = predicate.compoundPredicateType();
    if (type == MUPCompoundPredicateType::Not) {
        if (subpredicates.empty()) {
            logNotUnderstood(predicate);
            return std::nullopt;
        }
        auto text = translateToSQLWithValues(subpredicates.front(), values, shouldBreak);
        if (!text) return std::nullopt;
        return "NOT (" + *text + ")";
    }
    if (subpredicates.empty()) return std::string(type == MUPCompoundPredicateType::And ? "(TRUE)" : "(FALSE)");
    plat::Array all;
    std::string text;
    for (std::size_t i = 0; i < subpredicates.size(); ++i) {
        std::optional<plat::Array> subValues;
        auto sub = translateToSQLWithValues(subpredicates[i], subValues, shouldBreak);
        if (!sub) {
            values.reset();
            return std::nullopt;
        }
        if (i > 0) text += type == MUPCompoundPredicateType::And ? " AND " : " OR ";
        text += "(" + *sub + ")";
        if (subValues) all.insert(all.end(), subValues->begin(), subValues->end());
    }
    if (all.empty()) {
        values.reset();
    } else {
        values = std::move(all);
    }
    return text;
}

std::optional<std::string> expStringFromExpression(const MUPExpression& expression, plat::Array& putValues,
                                                   bool& shouldBreak) {
    shouldBreak = false;
    switch (expression.expressionType()) {
        case MUPExpression::Type::KeyPath: return mupIdentifierText(expression.keyPath());
        case MUPExpression::Type::ConstantValue:
            return transformConstantValue(expression.constantValue(), putValues, shouldBreak);
        default: return std::nullopt;
    }
}

std::string transformConstantValue(const plat::Value& value, plat::Array& toExpValues, bool& shouldBreak) {
    shouldBreak = false;
    if (value.isNilOrNull()) return "NULL";
    if (const plat::Date* date = value.getDate()) {
        // Dates are stored in their text form, which orders like the dates.
        toExpValues.emplace_back(MUPStoreCoding::dateText(*date));
    } else if (const plat::Array* array = value.getArray()) {
        for (const plat::Value& element : *array) {
            const plat::Date* elementDate = element.getDate();
            toExpValues.push_back(elementDate ? plat::Value(MUPStoreCoding::dateText(*elementDate)) : element);
        }
    } else {
        toExpValues.push_back(value);
    }
    return "?";
}

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Error.h"
#include "plat/Value.h"

// Operator types of comparisons (numbered as the platform numbers them;
// the number appears in log texts).
enum class MUPPredicateOperatorType : int {
    LessThan = 0,
    LessThanOrEqualTo = 1,
    GreaterThan = 2,
    GreaterThanOrEqualTo = 3,
    EqualTo = 4,
    NotEqualTo = 5,
    Matches = 6,
    Like = 7,
    BeginsWith = 8,
    EndsWith = 9,
    In = 10,
    CustomSelector = 11,
    Contains = 99,
    Between = 100,
};

// Comparison options: "[c]" and "[d]" in the format language.
enum MUPComparisonOptions : unsigned {
    MUPCaseInsensitivePredicateOption = 1u << 0,
    MUPDiacriticInsensitivePredicateOption = 1u << 1,
};

enum class MUPCompoundPredicateType : int { Not = 0, And = 1, Or = 2 };

// One side of a comparison: a key path (read from the evaluated object), a
// constant value, or the evaluated object itself ("SELF").
class MUPExpression {
public:
    enum class Type : int { ConstantValue = 0, EvaluatedObject = 1, KeyPath = 3 };

    static MUPExpression expressionForKeyPath(std::string keyPath);
    static MUPExpression expressionForConstantValue(plat::Value value);
    static MUPExpression expressionForEvaluatedObject();

    Type expressionType() const { return type_; }
    // The key path text (key-path expressions).
    const std::string& keyPath() const { return keyPath_; }
    // The constant (constant expressions; Nil for nil).
    const plat::Value& constantValue() const { return constant_; }

    // The expression's value for an object: key paths follow model
    // properties (and registered properties of other objects) and
    // dictionary keys.
    plat::Value expressionValueWithObject(const plat::Value& object) const;

    // The expression as the format language writes it.
    std::string description() const;

private:
    MUPExpression(Type type, std::string keyPath, plat::Value constant)
        : type_(type), keyPath_(std::move(keyPath)), constant_(std::move(constant)) {}

    Type type_;
    std::string keyPath_;
    plat::Value constant_;
};

// A predicate: a comparison of two expressions, a compound (not, and, or)
// of predicates, or the constant predicates TRUEPREDICATE / FALSEPREDICATE.
// Immutable value; copies share their tree. Thread safe.
//
// The format language (predicateWithFormat) reads:
//   comparisons   a = 1, a == 1, a != 1, a <> 1, a < 1, a <= 1, a =< 1, a > 1,
//                 a >= 1, a => 1, a IN {1, 2}, a CONTAINS 'x', a BEGINSWITH 'x',
//                 a ENDSWITH 'x', a LIKE 'x*y?', a MATCHES 'regex',
//                 a BETWEEN {1, 5}; options [c], [d], [cd] after the operator
//   logic         AND/&&, OR/||, NOT/!, parentheses, TRUEPREDICATE, FALSEPREDICATE
//   constants     numbers, 'text' or "text" (with \ escapes), TRUE/YES,
//                 FALSE/NO, NIL/NULL, {lists}
//   key paths     name, owner.name, SELF; "#" before a reserved word uses it as a name
// Keywords are case-insensitive. Format arguments (%@, %K) are not read.
class MUPPredicate {
public:
    enum class Kind { Comparison, Compound, True, False };

    static MUPPredicate comparison(MUPExpression left, MUPPredicateOperatorType type, MUPExpression right,
                                   unsigned options = 0);
    static MUPPredicate andPredicateWithSubpredicates(std::vector<MUPPredicate> subpredicates);
    static MUPPredicate orPredicateWithSubpredicates(std::vector<MUPPredicate> subpredicates);
    static MUPPredicate notPredicateWithSubpredicate(MUPPredicate subpredicate);
    static MUPPredicate predicateWithValue(bool value);
    // The predicate of a format text; an Error (Cocoa domain, code 2048)
    // naming the place where the text cannot be read.
    static plat::Result<MUPPredicate> predicateWithFormat(std::string_view format);

    Kind kind() const;
    // Comparisons.
    const MUPExpression& leftExpression() const;
    const MUPExpression& rightExpression() const;
    MUPPredicateOperatorType predicateOperatorType() const;
    unsigned options() const;
    // Compounds.
    MUPCompoundPredicateType compoundPredicateType() const;
    const std::vector<MUPPredicate>& subpredicates() const;

    // Whether the object (a model object, another object or a dictionary) satisfies the predicate.
    bool evaluateWithObject(const plat::Value& object) const;

    // The predicate as the format language writes it ("age > 3 AND name == \"x\"").
    std::string predicateFormat() const;
    std::string description() const { return predicateFormat(); }

private:
    struct Node;
    explicit MUPPredicate(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
    std::shared_ptr<const Node> node_;
};

// The natural order of two values: numbers by value, texts by UTF-16 code
// units (case folded when `caseInsensitive`), dates by time. None when the
// values cannot be ordered against each other (different kinds, nil).
std::optional<int> mupCompareValues(const plat::Value& a, const plat::Value& b, bool caseInsensitive = false);

#pragma once
// A condition over the fields of cached list rows, for searching the cache
// without network. Field names come from code (letters, digits, "_" and
// "."-separated paths into nested dictionaries); every value is bound to the
// SQL statement with "?" and compared as literal text, so quotes and the
// LIKE wildcards "%" and "_" in a value match only themselves.
//
//   auto mine = TDWCacheCondition::equals("org__node_id", 42);
//   auto named = TDWCacheCondition::anyOf({TDWCacheCondition::contains("nick_name", key),
//                                          TDWCacheCondition::contains("user_name", key)});
//   dao->searchListCache(TDWCacheCondition::allOf({mine, named}), 0, 20);
//
// The field "_member_id" names the user the rows belong to (the cache keeps
// it beside each row). TDWCacheCondition::all() is the condition "1": every row.
//
// A value type; safe to copy between threads.

#include <memory>
#include <string>
#include <vector>

#include "plat/Error.h"
#include "plat/Value.h"

class TDWCacheCondition {
public:
    /// Every row ("1").
    static TDWCacheCondition all();
    /// The field equals the value: numbers compare as numbers (or as the same
    /// decimal text), anything else as text.
    static TDWCacheCondition equals(std::string field, plat::Value value);
    /// The field's text contains `text` as a literal, case-sensitive substring.
    static TDWCacheCondition contains(std::string field, std::string text);
    /// Every condition holds (all() for an empty list).
    static TDWCacheCondition allOf(std::vector<TDWCacheCondition> conditions);
    /// At least one condition holds (no row for an empty list).
    static TDWCacheCondition anyOf(std::vector<TDWCacheCondition> conditions);

    /// The SQL expression over the columns `dataColumn` (the row's JSON text)
    /// and `memberColumn`, with its values appended to `arguments` in order;
    /// an error for a field name that is not allowed.
    plat::Result<std::string> sqlExpression(const std::string& dataColumn, const std::string& memberColumn,
                                            plat::Array& arguments) const;

private:
    enum class Kind { All, Equals, Contains, AllOf, AnyOf };
    TDWCacheCondition(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::string field_;
    plat::Value value_;
    std::vector<TDWCacheCondition> children_;
};

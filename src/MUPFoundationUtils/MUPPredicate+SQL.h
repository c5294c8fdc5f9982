#pragma once

#include <optional>
#include <string>

#include "MUPFoundationUtils/MUPPredicate.h"
#include "plat/Value.h"

// Translation of predicates into SQL conditions for the object store: the
// condition text with "?" placeholders and the values to bind to them, in
// order. Key paths are column names (written bare when they are plain
// names, quoted otherwise); constants are always bound. A comparison on a
// key path with a "." (a related object's property) becomes the condition
// "1", which callers complete by evaluating the predicate in memory.
//
// Each operation sets `values` to the values to bind, or to none when there
// are none, and leaves `shouldBreak` false. Untranslatable predicates give
// none and an error record. Stateless; thread safe.

// The condition of any predicate (comparisons and compounds only).
std::optional<std::string> translateToSQLWithValues(const MUPPredicate& predicate, std::optional<plat::Array>& values,
                                                    bool& shouldBreak);
// "left  op  right" for one comparison.
std::optional<std::string> translateToSQLFromComparisonPredicate(const MUPPredicate& predicate,
                                                                 std::optional<plat::Array>& values, bool& shouldBreak);
// "(a) AND (b)", "(a) OR (b)", "NOT (a)", "(TRUE)", "(FALSE)".
std::optional<std::string> translateToSQLFromCompoundPredicate(const MUPPredicate& predicate,
                                                               std::optional<plat::Array>& values, bool& shouldBreak);
// The text of one expression; appends its values to `putValues`.
std::optional<std::string> expStringFromExpression(const MUPExpression& expression, plat::Array& putValues,
                                                   bool& shouldBreak);
// "NULL" for nil (no value); otherwise "?" with the constant's values
// appended: each element of a list, a date as the text form the store
// writes dates in, anything else itself.
std::string transformConstantValue(const plat::Value& value, plat::Array& toExpValues, bool& shouldBreak);

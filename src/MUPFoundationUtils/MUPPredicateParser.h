#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "MUPFoundationUtils/MUPPredicate.h"
#include "plat/Error.h"

// Reads one predicate from a format text (see MUPPredicate for the
// language). One parser per text; not shared between threads.
class MUPPredicateParser {
public:
    explicit MUPPredicateParser(std::string_view text) : text_(text) {}

    plat::Result<MUPPredicate> parse();

private:
    // Operands joined by `symbol` or `keyword` into one compound of `type`.
    std::optional<MUPPredicate> parseJoined(std::optional<MUPPredicate> (MUPPredicateParser::*operand)(),
                                            std::string_view symbol, std::string_view keyword,
                                            MUPCompoundPredicateType type);
    std::optional<MUPPredicate> parseOr();
    std::optional<MUPPredicate> parseAnd();
    std::optional<MUPPredicate> parseNot();
    std::optional<MUPPredicate> parsePrimary();
    std::optional<MUPPredicate> parseComparison();
    std::optional<MUPExpression> parseExpression();
    std::optional<plat::Value> parseConstant();
    std::optional<std::string> parseQuoted();
    std::optional<plat::Value> parseNumber();
    std::optional<MUPPredicateOperatorType> parseOperator();
    std::optional<unsigned> parseOptions();

    void skipSpace();
    bool atEnd();
    // Consumes `symbol` (punctuation) when it comes next.
    bool acceptSymbol(std::string_view symbol);
    // Consumes the keyword (case-insensitive, not followed by a name character).
    bool acceptKeyword(std::string_view keyword);
    // The next bare word (letters, digits, "_", "$"), not consumed.
    std::string_view peekWord();
    bool fail(std::string reason);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::optional<std::string> error_;
};

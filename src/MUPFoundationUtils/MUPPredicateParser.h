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

    /// Deepest nesting of parentheses, NOT and constant lists read; deeper text is a parse error.
    static constexpr int kMaxDepth = 100;
    /// Words that are key path names only with a "#" in front.
    static bool isReservedWord(std::string_view word);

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
    // Counts one level of nesting for the scope of a rule; false (with the error set) past kMaxDepth.
    struct Nesting {
        explicit Nesting(MUPPredicateParser& parser) : parser_(parser) { ++parser_.depth_; }
        ~Nesting() { --parser_.depth_; }
        bool ok() const { return parser_.depth_ <= kMaxDepth || parser_.fail("nesting too deep"); }
        MUPPredicateParser& parser_;
    };

    std::string_view text_;
    std::size_t pos_ = 0;
    std::optional<std::string> error_;
    int depth_ = 0;
};

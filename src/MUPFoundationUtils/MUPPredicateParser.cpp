#include "MUPFoundationUtils/MUPPredicateParser.h"

#include <array>
#include <cerrno>
#include <cstdlib>

#include "plat/StringUtils.h"

namespace {

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

// Words that cannot be key paths without a "#" in front.
constexpr std::array kReservedWords{"AND",           "OR",
                                    "NOT",           "IN",
                                    "LIKE",          "MATCHES",
                                    "CONTAINS",      "BEGINSWITH",
                                    "ENDSWITH",      "BETWEEN",
                                    "TRUE",          "FALSE",
                                    "YES",           "NO",
                                    "NIL",           "NULL",
                                    "SELF",          "ANY",
                                    "ALL",           "SOME",
                                    "NONE",          "TRUEPREDICATE",
                                    "FALSEPREDICATE"};

bool isReserved(std::string_view word) {
    for (const char* reserved : kReservedWords) {
        if (plat::equalsIgnoringCase(word, reserved)) return true;
    }
    return false;
}

}  // namespace

bool MUPPredicateParser::isReservedWord(std::string_view word) { return isReserved(word); }

plat::Result<MUPPredicate> MUPPredicateParser::parse() {
    auto predicate = parseOr();
    if (predicate && !atEnd()) {
        predicate.reset();
        fail("unexpected text");
    }
    if (!predicate) {
        return plat::Error::make(plat::kCocoaErrorDomain, 2048,
                                 "Unable to parse the format string \"" + std::string(text_) + "\" at offset " +
                                     std::to_string(pos_) + ": " + error_.value_or("unexpected text"));
    }
    return *predicate;
}

bool MUPPredicateParser::fail(std::string reason) {
    if (!error_) error_ = std::move(reason);
    return false;
}

void MUPPredicateParser::skipSpace() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
        ++pos_;
    }
}

bool MUPPredicateParser::atEnd() {
    skipSpace();
    return pos_ >= text_.size();
}

bool MUPPredicateParser::acceptSymbol(std::string_view symbol) {
    skipSpace();
    if (text_.substr(pos_).starts_with(symbol)) {
        pos_ += symbol.size();
        return true;
    }
    return false;
}

std::string_view MUPPredicateParser::peekWord() {
    skipSpace();
    std::size_t end = pos_;
    while (end < text_.size() && isNameChar(text_[end])) ++end;
    return text_.substr(pos_, end - pos_);
}

bool MUPPredicateParser::acceptKeyword(std::string_view keyword) {
    const std::string_view word = peekWord();
    if (word.empty() || !plat::equalsIgnoringCase(word, keyword)) return false;
    pos_ += word.size();
    return true;
}

std::optional<MUPPredicate> MUPPredicateParser::parseJoined(
    std::optional<MUPPredicate> (MUPPredicateParser::*operand)(), std::string_view symbol, std::string_view keyword,
    MUPCompoundPredicateType type) {
    auto first = (this->*operand)();
    if (!first) return std::nullopt;
    std::vector<MUPPredicate> parts{*first};
    while (acceptSymbol(symbol) || acceptKeyword(keyword)) {
        auto next = (this->*operand)();
        if (!next) return std::nullopt;
        parts.push_back(*next);
    }
    if (parts.size() == 1) return parts.front();
    return type == MUPCompoundPredicateType::Or ? MUPPredicate::orPredicateWithSubpredicates(std::move(parts))
                                                : MUPPredicate::andPredicateWithSubpredicates(std::move(parts));
}

std::optional<MUPPredicate> MUPPredicateParser::parseOr() {
    return parseJoined(&MUPPredicateParser::parseAnd, "||", "OR", MUPCompoundPredicateType::Or);
}

std::optional<MUPPredicate> MUPPredicateParser::parseAnd() {
    return parseJoined(&MUPPredicateParser::parseNot, "&&", "AND", MUPCompoundPredicateType::And);
}

std::optional<MUPPredicate> MUPPredicateParser::parseNot() {
    skipSpace();
    const bool bang = pos_ < text_.size() && text_[pos_] == '!' && !text_.substr(pos_).starts_with("!=");
    if (bang) {
        ++pos_;
    } else if (!acceptKeyword("NOT")) {
        return parsePrimary();
    }
    const Nesting nesting(*this);
    if (!nesting.ok()) return std::nullopt;
    auto inner = parseNot();
    if (!inner) return std::nullopt;
    return MUPPredicate::notPredicateWithSubpredicate(*inner);
}

std::optional<MUPPredicate> MUPPredicateParser::parsePrimary() {
    if (acceptSymbol("(")) {
        const Nesting nesting(*this);
        if (!nesting.ok()) return std::nullopt;
        auto inner = parseOr();
        if (!inner) return std::nullopt;
        if (!acceptSymbol(")")) return fail("missing )"), std::nullopt;
        return inner;
    }
    if (acceptKeyword("TRUEPREDICATE")) return MUPPredicate::predicateWithValue(true);
    if (acceptKeyword("FALSEPREDICATE")) return MUPPredicate::predicateWithValue(false);
    for (const char* modifier : {"ANY", "ALL", "SOME", "NONE"}) {
        if (plat::equalsIgnoringCase(peekWord(), modifier)) {
            fail(std::string("aggregate modifier ") + modifier + " is not supported");
            return std::nullopt;
        }
    }
    return parseComparison();
}

std::optional<MUPPredicate> MUPPredicateParser::parseComparison() {
    auto left = parseExpression();
    if (!left) return std::nullopt;
    auto type = parseOperator();
    if (!type) return fail("expected a comparison operator"), std::nullopt;
    auto options = parseOptions();
    if (!options) return std::nullopt;
    auto right = parseExpression();
    if (!right) return std::nullopt;
    return MUPPredicate::comparison(*left, *type, *right, *options);
}

std::optional<MUPPredicateOperatorType> MUPPredicateParser::parseOperator() {
    using T = MUPPredicateOperatorType;
    struct Symbol {
        const char* text;
        T type;
    };
    // Longer symbols first.
    static constexpr Symbol symbols[] = {{"==", T::EqualTo},
                                         {"!=", T::NotEqualTo},
                                         {"<>", T::NotEqualTo},
                                         {"<=", T::LessThanOrEqualTo},
                                         {"=<", T::LessThanOrEqualTo},
                                         {">=", T::GreaterThanOrEqualTo},
                                         {"=>", T::GreaterThanOrEqualTo},
                                         {"=", T::EqualTo},
                                         {"<", T::LessThan},
                                         {">", T::GreaterThan}};
    for (const Symbol& symbol : symbols) {
        if (acceptSymbol(symbol.text)) return symbol.type;
    }
    static constexpr Symbol words[] = {
        {"IN", T::In},     {"CONTAINS", T::Contains}, {"BEGINSWITH", T::BeginsWith}, {"ENDSWITH", T::EndsWith},
        {"LIKE", T::Like}, {"MATCHES", T::Matches},   {"BETWEEN", T::Between}};
    for (const Symbol& word : words) {
        if (acceptKeyword(word.text)) return word.type;
    }
    return std::nullopt;
}

std::optional<unsigned> MUPPredicateParser::parseOptions() {
    if (!acceptSymbol("[")) return 0u;
    unsigned options = 0;
    while (pos_ < text_.size() && text_[pos_] != ']') {
        const char c = text_[pos_++];
        if (c == 'c' || c == 'C') {
            options |= MUPCaseInsensitivePredicateOption;
        } else if (c == 'd' || c == 'D') {
            options |= MUPDiacriticInsensitivePredicateOption;
        } else if (c != 'n' && c != 'N' && c != 'l' && c != 'L') {
            fail("unknown comparison option");
            return std::nullopt;
        }
    }
    if (!acceptSymbol("]")) return fail("missing ]"), std::nullopt;
    return options;
}

std::optional<MUPExpression> MUPPredicateParser::parseExpression() {
    skipSpace();
    if (pos_ >= text_.size()) return fail("expected an expression"), std::nullopt;
    const char c = text_[pos_];
    if (c == '\'' || c == '"' || c == '{' || c == '-' || c == '+' || (c >= '0' && c <= '9')) {
        auto constant = parseConstant();
        if (!constant) return std::nullopt;
        return MUPExpression::expressionForConstantValue(std::move(*constant));
    }
    for (const char* word : {"TRUE", "YES", "FALSE", "NO", "NIL", "NULL"}) {
        if (plat::equalsIgnoringCase(peekWord(), word)) {
            auto constant = parseConstant();
            if (!constant) return std::nullopt;
            return MUPExpression::expressionForConstantValue(std::move(*constant));
        }
    }
    if (acceptKeyword("SELF")) {
        if (!acceptSymbol(".")) return MUPExpression::expressionForEvaluatedObject();
    }
    // A key path: names joined by "."; "#name" uses a reserved word as a name.
    std::string keyPath;
    for (;;) {
        skipSpace();
        const bool escaped = pos_ < text_.size() && text_[pos_] == '#';
        if (escaped) ++pos_;
        if (pos_ >= text_.size() || !isNameStart(text_[pos_])) return fail("expected a key path"), std::nullopt;
        std::size_t end = pos_;
        while (end < text_.size() && isNameChar(text_[end])) ++end;
        const std::string_view name = text_.substr(pos_, end - pos_);
        if (!escaped && isReserved(name)) return fail("reserved word used as a key"), std::nullopt;
        keyPath += name;
        pos_ = end;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            keyPath += '.';
            ++pos_;
            continue;
        }
        break;
    }
    return MUPExpression::expressionForKeyPath(std::move(keyPath));
}

std::optional<plat::Value> MUPPredicateParser::parseConstant() {
    skipSpace();
    const char c = text_[pos_];
    if (c == '\'' || c == '"') {
        auto text = parseQuoted();
        if (!text) return std::nullopt;
        return plat::Value(std::move(*text));
    }
    if (c == '{') {
        ++pos_;
        const Nesting nesting(*this);
        if (!nesting.ok()) return std::nullopt;
        plat::Array items;
        if (acceptSymbol("}")) return plat::Value(std::move(items));
        for (;;) {
            auto item = parseExpression();
            if (!item) return std::nullopt;
            if (item->expressionType() != MUPExpression::Type::ConstantValue) {
                return fail("lists hold constants only"), std::nullopt;
            }
            items.push_back(item->constantValue());
            if (acceptSymbol("}")) break;
            if (!acceptSymbol(",")) return fail("expected , or }"), std::nullopt;
        }
        return plat::Value(std::move(items));
    }
    if (acceptKeyword("TRUE") || acceptKeyword("YES")) return plat::Value(true);
    if (acceptKeyword("FALSE") || acceptKeyword("NO")) return plat::Value(false);
    if (acceptKeyword("NIL") || acceptKeyword("NULL")) return plat::Value();
    return parseNumber();
}

std::optional<std::string> MUPPredicateParser::parseQuoted() {
    const char quote = text_[pos_++];
    std::string out;
    while (pos_ < text_.size()) {
        const char c = text_[pos_++];
        if (c == quote) return out;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos_ >= text_.size()) break;
        const char e = text_[pos_++];
        switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '0': out += '\0'; break;
            default: out += e; break;
        }
    }
    fail("unterminated text");
    return std::nullopt;
}

std::optional<plat::Value> MUPPredicateParser::parseNumber() {
    skipSpace();
    const std::size_t start = pos_;
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) ++pos_;
    bool isDouble = false;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c >= '0' && c <= '9') {
            ++pos_;
        } else if (c == '.' || c == 'e' || c == 'E' ||
                   ((c == '-' || c == '+') && (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E'))) {
            isDouble = true;
            ++pos_;
        } else {
            break;
        }
    }
    const std::string number(text_.substr(start, pos_ - start));
    if (number.empty() || number == "-" || number == "+") return fail("expected a value"), std::nullopt;
    char* end = nullptr;
    if (!isDouble) {
        errno = 0;
        const long long value = std::strtoll(number.c_str(), &end, 10);
        if (errno == 0 && end == number.c_str() + number.size()) return plat::Value(static_cast<std::int64_t>(value));
    }
    const double value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size()) return fail("malformed number"), std::nullopt;
    return plat::Value(value);
}

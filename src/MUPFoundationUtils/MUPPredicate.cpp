#include "MUPFoundationUtils/MUPPredicate.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cmath>
#include <optional>

#include "MUPFoundationUtils/MUPObject.h"
#include "MUPFoundationUtils/MUPPredicateParser.h"
#include "plat/ClassRegistry.h"
#include "plat/Json.h"
#include "plat/Regex.h"
#include "plat/StringUtils.h"

struct MUPPredicate::Node {
    Kind kind = Kind::True;
    std::optional<MUPExpression> left;
    std::optional<MUPExpression> right;
    MUPPredicateOperatorType operatorType = MUPPredicateOperatorType::EqualTo;
    unsigned options = 0;
    MUPCompoundPredicateType compoundType = MUPCompoundPredicateType::And;
    std::vector<MUPPredicate> subpredicates;
};

namespace {

bool isSelf(std::string_view key) {
    return key.size() == 4 && (key[0] | 0x20) == 's' && (key[1] | 0x20) == 'e' && (key[2] | 0x20) == 'l' &&
           (key[3] | 0x20) == 'f';
}

// Follows a key path through model objects, registered objects and dictionaries.
plat::Value valueForKeyPath(const plat::Value& object, std::string_view keyPath) {
    plat::Value current = object;
    std::size_t start = 0;
    while (start <= keyPath.size()) {
        const std::size_t dot = keyPath.find('.', start);
        const std::string_view key = keyPath.substr(start, dot == std::string_view::npos ? keyPath.npos : dot - start);
        if (!(start == 0 && isSelf(key))) {
            if (current.isDictionary()) {
                current = current[key];
            } else if (const auto* target = current.getObject(); target != nullptr && *target) {
                if (const auto* model = dynamic_cast<const MUPObject*>(target->get())) {
                    current = model->objectForKeyedSubscript(key);
                } else {
                    current = plat::ClassRegistry::shared().valueForKey(**target, key);
                }
            } else {
                return {};
            }
        }
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return current;
}

// The text with combining marks removed (for "[d]").
std::string withoutDiacritics(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString decomposed = nfd->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))), status);
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
        i += U16_LENGTH(c);
    }
    std::string out;
    stripped.toUTF8String(out);
    return out;
}

std::string normalized(std::string_view text, unsigned options) {
    std::string out(text);
    if (options & MUPDiacriticInsensitivePredicateOption) out = withoutDiacritics(out);
    if (options & MUPCaseInsensitivePredicateOption) out = plat::lowercase(out);
    return out;
}

bool valuesEqual(const plat::Value& a, const plat::Value& b, unsigned options) {
    if (a.isNilOrNull() || b.isNilOrNull()) return a.isNilOrNull() && b.isNilOrNull();
    if (a.isNumber() && b.isNumber()) return mupCompareValues(a, b) == 0;
    if (a.isString() && b.isString() && options != 0) {
        return normalized(a.stringView(), options) == normalized(b.stringView(), options);
    }
    return a == b;
}

bool fullMatch(std::string_view text, const std::string& pattern, unsigned options) {
    auto regex =
        plat::Regex::make("(?:" + pattern + ")",
                          (options & MUPCaseInsensitivePredicateOption) ? unsigned{plat::Regex::CaseInsensitive} : 0u);
    if (!regex) return false;
    const auto match = regex->firstMatch(text, plat::Regex::Anchored);
    return match && match->range().length == plat::utf16Length(text);
}

// A LIKE pattern ("*" any run, "?" one character, "\" escapes) as a regular expression.
std::string likePattern(std::string_view like) {
    std::string pattern;
    for (std::size_t i = 0; i < like.size(); ++i) {
        const char c = like[i];
        if (c == '*') {
            pattern += ".*";
        } else if (c == '?') {
            pattern += ".";
        } else if (c == '\\' && i + 1 < like.size()) {
            pattern += plat::Regex::escapedPattern(std::string(1, like[++i]));
        } else {
            // Copy one whole UTF-8 character.
            std::size_t end = i + 1;
            while (end < like.size() && (static_cast<unsigned char>(like[end]) & 0xC0) == 0x80) ++end;
            pattern += plat::Regex::escapedPattern(like.substr(i, end - i));
            i = end - 1;
        }
    }
    return pattern;
}

bool containsElement(const plat::Value& collection, const plat::Value& element, unsigned options) {
    if (const plat::Array* array = collection.getArray()) {
        for (const plat::Value& item : *array) {
            if (valuesEqual(item, element, options)) return true;
        }
        return false;
    }
    if (const plat::Dictionary* dictionary = collection.getDictionary()) {
        for (const auto& entry : *dictionary) {
            if (valuesEqual(entry.second, element, options)) return true;
        }
        return false;
    }
    if (collection.isString() && element.isString()) {
        return normalized(collection.stringView(), options).find(normalized(element.stringView(), options)) !=
               std::string::npos;
    }
    return false;
}

bool compareWith(const plat::Value& l, const plat::Value& r, unsigned options, bool (*accept)(int)) {
    auto order = mupCompareValues(l, r, options & MUPCaseInsensitivePredicateOption);
    return order && accept(*order);
}

bool evaluateComparison(MUPPredicateOperatorType type, const plat::Value& l, const plat::Value& r, unsigned options) {
    switch (type) {
        case MUPPredicateOperatorType::EqualTo: return valuesEqual(l, r, options);
        case MUPPredicateOperatorType::NotEqualTo: return !valuesEqual(l, r, options);
        case MUPPredicateOperatorType::LessThan: return compareWith(l, r, options, [](int o) { return o < 0; });
        case MUPPredicateOperatorType::LessThanOrEqualTo:
            return compareWith(l, r, options, [](int o) { return o <= 0; });
        case MUPPredicateOperatorType::GreaterThan: return compareWith(l, r, options, [](int o) { return o > 0; });
        case MUPPredicateOperatorType::GreaterThanOrEqualTo:
            return compareWith(l, r, options, [](int o) { return o >= 0; });
        case MUPPredicateOperatorType::Matches:
            return l.isString() && r.isString() &&
                   fullMatch(normalized(l.stringView(), options & MUPDiacriticInsensitivePredicateOption),
                             std::string(r.stringView()), options);
        case MUPPredicateOperatorType::Like:
            return l.isString() && r.isString() &&
                   fullMatch(normalized(l.stringView(), options & MUPDiacriticInsensitivePredicateOption),
                             likePattern(normalized(r.stringView(), options & MUPDiacriticInsensitivePredicateOption)),
                             options);
        case MUPPredicateOperatorType::BeginsWith:
            return l.isString() && r.isString() &&
                   normalized(l.stringView(), options).starts_with(normalized(r.stringView(), options));
        case MUPPredicateOperatorType::EndsWith:
            return l.isString() && r.isString() &&
                   normalized(l.stringView(), options).ends_with(normalized(r.stringView(), options));
        case MUPPredicateOperatorType::In: return containsElement(r, l, options);
        case MUPPredicateOperatorType::Contains: return containsElement(l, r, options);
        case MUPPredicateOperatorType::Between: {
            const plat::Array* bounds = r.getArray();
            if (bounds == nullptr || bounds->size() != 2) return false;
            auto low = mupCompareValues(l, (*bounds)[0], options & MUPCaseInsensitivePredicateOption);
            auto high = mupCompareValues(l, (*bounds)[1], options & MUPCaseInsensitivePredicateOption);
            return low && high && *low >= 0 && *high <= 0;
        }
        case MUPPredicateOperatorType::CustomSelector: return false;
    }
    return false;
}

const char* operatorText(MUPPredicateOperatorType type) {
    switch (type) {
        case MUPPredicateOperatorType::LessThan: return "<";
        case MUPPredicateOperatorType::LessThanOrEqualTo: return "<=";
        case MUPPredicateOperatorType::GreaterThan: return ">";
        case MUPPredicateOperatorType::GreaterThanOrEqualTo: return ">=";
        case MUPPredicateOperatorType::EqualTo: return "==";
        case MUPPredicateOperatorType::NotEqualTo: return "!=";
        case MUPPredicateOperatorType::Matches: return "MATCHES";
        case MUPPredicateOperatorType::Like: return "LIKE";
        case MUPPredicateOperatorType::BeginsWith: return "BEGINSWITH";
        case MUPPredicateOperatorType::EndsWith: return "ENDSWITH";
        case MUPPredicateOperatorType::In: return "IN";
        case MUPPredicateOperatorType::CustomSelector: return "CUSTOM";
        case MUPPredicateOperatorType::Contains: return "CONTAINS";
        case MUPPredicateOperatorType::Between: return "BETWEEN";
    }
    return "?";
}

// Text in quotes as the format parser reads it back.
std::string quotedText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\0': out += "\\0"; break;
            default: out += c; break;
        }
    }
    return out + "\"";
}

std::string constantText(const plat::Value& value) {
    switch (value.kind()) {
        case plat::Value::Kind::Nil:
        case plat::Value::Kind::Null: return "nil";
        case plat::Value::Kind::String: return quotedText(value.stringView());
        case plat::Value::Kind::Double: {
            // Numbers past the double range read back as infinities.
            const double d = *value.getDouble();
            if (std::isinf(d)) return d > 0 ? "1e999" : "-1e999";
            return value.description();
        }
        case plat::Value::Kind::Date:
            return "CAST(" + plat::Value(value.getDate()->timeIntervalSince1970()).asString() + ", \"NSDate\")";
        case plat::Value::Kind::Array: {
            std::string text = "{";
            const plat::Array& array = value.asArray();
            for (std::size_t i = 0; i < array.size(); ++i) text += (i ? ", " : "") + constantText(array[i]);
            return text + "}";
        }
        default: return value.description();
    }
}

// A key path with "#" before every reserved word in it.
std::string keyPathText(std::string_view keyPath) {
    std::string text;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = keyPath.find('.', start);
        const std::string_view name = keyPath.substr(start, dot == std::string_view::npos ? keyPath.npos : dot - start);
        if (MUPPredicateParser::isReservedWord(name)) text += '#';
        text += name;
        if (dot == std::string_view::npos) return text;
        text += '.';
        start = dot + 1;
    }
}

}  // namespace

std::optional<int> mupCompareValues(const plat::Value& a, const plat::Value& b, bool caseInsensitive) {
    if (a.isNumber() && b.isNumber()) {
        if (!a.isDouble() && !b.isDouble()) {
            const std::int64_t x = a.asInt(), y = b.asInt();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.asDouble(), y = b.asDouble();
        if (x != x || y != y) return std::nullopt;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.isString() && b.isString()) {
        return caseInsensitive ? plat::caseInsensitiveCompare(a.stringView(), b.stringView())
                               : plat::utf16Compare(a.stringView(), b.stringView());
    }
    if (a.isDate() && b.isDate()) {
        const double x = a.getDate()->timeIntervalSince1970(), y = b.getDate()->timeIntervalSince1970();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return std::nullopt;
}

// Expressions -----------------------------------------------------------------------------

MUPExpression MUPExpression::expressionForKeyPath(std::string keyPath) {
    return MUPExpression(Type::KeyPath, std::move(keyPath), {});
}

MUPExpression MUPExpression::expressionForConstantValue(plat::Value value) {
    return MUPExpression(Type::ConstantValue, {}, std::move(value));
}

MUPExpression MUPExpression::expressionForEvaluatedObject() { return MUPExpression(Type::EvaluatedObject, {}, {}); }

plat::Value MUPExpression::expressionValueWithObject(const plat::Value& object) const {
    switch (type_) {
        case Type::ConstantValue: return constant_;
        case Type::EvaluatedObject: return object;
        case Type::KeyPath: return valueForKeyPath(object, keyPath_);
    }
    return {};
}

std::string MUPExpression::description() const {
    switch (type_) {
        case Type::ConstantValue: return constantText(constant_);
        case Type::EvaluatedObject: return "SELF";
        case Type::KeyPath: return keyPathText(keyPath_);
    }
    return {};
}

// Predicates ------------------------------------------------------------------------------

MUPPredicate MUPPredicate::comparison(MUPExpression left, MUPPredicateOperatorType type, MUPExpression right,
                                      unsigned options) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::Comparison;
    node->left = std::move(left);
    node->right = std::move(right);
    node->operatorType = type;
    node->options = options;
    return MUPPredicate(std::move(node));
}

namespace {
template <class NodeT>
std::shared_ptr<NodeT> compoundNode(MUPCompoundPredicateType type, std::vector<MUPPredicate> subpredicates) {
    auto node = std::make_shared<NodeT>();
    node->kind = MUPPredicate::Kind::Compound;
    node->compoundType = type;
    node->subpredicates = std::move(subpredicates);
    return node;
}
}  // namespace

MUPPredicate MUPPredicate::andPredicateWithSubpredicates(std::vector<MUPPredicate> subpredicates) {
    return MUPPredicate(compoundNode<Node>(MUPCompoundPredicateType::And, std::move(subpredicates)));
}

MUPPredicate MUPPredicate::orPredicateWithSubpredicates(std::vector<MUPPredicate> subpredicates) {
    return MUPPredicate(compoundNode<Node>(MUPCompoundPredicateType::Or, std::move(subpredicates)));
}

MUPPredicate MUPPredicate::notPredicateWithSubpredicate(MUPPredicate subpredicate) {
    return MUPPredicate(compoundNode<Node>(MUPCompoundPredicateType::Not, {std::move(subpredicate)}));
}

MUPPredicate MUPPredicate::predicateWithValue(bool value) {
    auto node = std::make_shared<Node>();
    node->kind = value ? Kind::True : Kind::False;
    return MUPPredicate(std::move(node));
}

plat::Result<MUPPredicate> MUPPredicate::predicateWithFormat(std::string_view format) {
    return MUPPredicateParser(format).parse();
}

MUPPredicate::Kind MUPPredicate::kind() const { return node_->kind; }

const MUPExpression& MUPPredicate::leftExpression() const {
    static const MUPExpression none = MUPExpression::expressionForConstantValue({});
    return node_->left ? *node_->left : none;
}

const MUPExpression& MUPPredicate::rightExpression() const {
    static const MUPExpression none = MUPExpression::expressionForConstantValue({});
    return node_->right ? *node_->right : none;
}

MUPPredicateOperatorType MUPPredicate::predicateOperatorType() const { return node_->operatorType; }

unsigned MUPPredicate::options() const { return node_->options; }

MUPCompoundPredicateType MUPPredicate::compoundPredicateType() const { return node_->compoundType; }

const std::vector<MUPPredicate>& MUPPredicate::subpredicates() const { return node_->subpredicates; }

bool MUPPredicate::evaluateWithObject(const plat::Value& object) const {
    switch (node_->kind) {
        case Kind::True: return true;
        case Kind::False: return false;
        case Kind::Comparison:
            return evaluateComparison(node_->operatorType, node_->left->expressionValueWithObject(object),
                                      node_->right->expressionValueWithObject(object), node_->options);
        case Kind::Compound:
            switch (node_->compoundType) {
                case MUPCompoundPredicateType::Not:
                    return node_->subpredicates.empty() || !node_->subpredicates.front().evaluateWithObject(object);
                case MUPCompoundPredicateType::And:
                    for (const MUPPredicate& sub : node_->subpredicates) {
                        if (!sub.evaluateWithObject(object)) return false;
                    }
                    return true;
                case MUPCompoundPredicateType::Or:
                    for (const MUPPredicate& sub : node_->subpredicates) {
                        if (sub.evaluateWithObject(object)) return true;
                    }
                    return false;
            }
    }
    return false;
}

std::string MUPPredicate::predicateFormat() const {
    switch (node_->kind) {
        case Kind::True: return "TRUEPREDICATE";
        case Kind::False: return "FALSEPREDICATE";
        case Kind::Comparison: {
            std::string op = operatorText(node_->operatorType);
            if (node_->options != 0) {
                op += "[";
                if (node_->options & MUPCaseInsensitivePredicateOption) op += "c";
                if (node_->options & MUPDiacriticInsensitivePredicateOption) op += "d";
                op += "]";
            }
            return node_->left->description() + " " + op + " " + node_->right->description();
        }
        case Kind::Compound: {
            auto sub = [](const MUPPredicate& p) {
                return p.kind() == Kind::Compound ? "(" + p.predicateFormat() + ")" : p.predicateFormat();
            };
            if (node_->compoundType == MUPCompoundPredicateType::Not) {
                return node_->subpredicates.empty() ? "NOT TRUEPREDICATE" : "NOT " + sub(node_->subpredicates[0]);
            }
            if (node_->subpredicates.empty()) {
                return node_->compoundType == MUPCompoundPredicateType::And ? "TRUEPREDICATE" : "FALSEPREDICATE";
            }
            const char* joiner = node_->compoundType == MUPCompoundPredicateType::And ? " AND " : " OR ";
            std::string text;
            for (std::size_t i = 0; i < node_->subpredicates.size(); ++i) {
                if (i > 0) text += joiner;
                text += sub(node_->subpredicates[i]);
            }
            return text;
        }
    }
    return {};
}

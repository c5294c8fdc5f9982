#include "TDWDataLayer/TDWCacheCondition.h"

#include "MUPFoundationUtils/MUPSQLiteError.h"

namespace {

constexpr const char* kMemberField = "_member_id";

bool isAllowedField(const std::string& field) {
    if (field.empty() || field.front() == '.' || field.back() == '.') return false;
    char previous = 0;
    for (char c : field) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain && !(c == '.' && previous != '.')) return false;
        previous = c;
    }
    return true;
}

/// The JSON path of a field: "$.a.b" with every part quoted.
std::string jsonPath(const std::string& field) {
    std::string path = "$";
    std::size_t start = 0;
    while (start <= field.size()) {
        std::size_t dot = field.find('.', start);
        std::string part = field.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        path += ".\"" + part + "\"";
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return path;
}

}  // namespace

TDWCacheCondition TDWCacheCondition::all() { return TDWCacheCondition(Kind::All); }

TDWCacheCondition TDWCacheCondition::equals(std::string field, plat::Value value) {
    TDWCacheCondition c(Kind::Equals);
    c.field_ = std::move(field);
    c.value_ = std::move(value);
    return c;
}

TDWCacheCondition TDWCacheCondition::contains(std::string field, std::string text) {
    TDWCacheCondition c(Kind::Contains);
    c.field_ = std::move(field);
    c.value_ = plat::Value(std::move(text));
    return c;
}

TDWCacheCondition TDWCacheCondition::allOf(std::vector<TDWCacheCondition> conditions) {
    TDWCacheCondition c(Kind::AllOf);
    c.children_ = std::move(conditions);
    return c;
}

TDWCacheCondition TDWCacheCondition::anyOf(std::vector<TDWCacheCondition> conditions) {
    TDWCacheCondition c(Kind::AnyOf);
    c.children_ = std::move(conditions);
    return c;
}

plat::Result<std::string> TDWCacheCondition::sqlExpression(const std::string& dataColumn,
                                                           const std::string& memberColumn,
                                                           plat::Array& arguments) const {
    switch (kind_) {
        case Kind::All: return std::string("1");
        case Kind::AllOf:
        case Kind::AnyOf: {
            if (children_.empty()) return std::string(kind_ == Kind::AllOf ? "1" : "0");
            std::string joined;
            for (const auto& child : children_) {
                auto part = child.sqlExpression(dataColumn, memberColumn, arguments);
                if (!part) return part;
                if (!joined.empty()) joined += kind_ == Kind::AllOf ? " AND " : " OR ";
                joined += "(" + *part + ")";
            }
            return joined;
        }
        case Kind::Equals:
        case Kind::Contains: break;
    }
    if (!isAllowedField(field_)) {
        return mupSQLiteRefusal(MUPSQLiteErrorInvalidIdentifier,
                                "a cache condition names the field \"" + field_ + "\"");
    }
    const bool isMember = field_ == kMemberField;
    // One read of the field; its JSON path (when it has one) goes with it.
    auto readField = [&] {
        if (isMember) return memberColumn;
        arguments.push_back(plat::Value(jsonPath(field_)));
        return "json_extract(" + dataColumn + ", ?)";
    };
    if (kind_ == Kind::Contains) {
        std::string field = readField();
        arguments.push_back(value_);
        return "instr(CAST(" + field + " AS TEXT), ?) > 0";
    }
    if (value_.isNumber() && !value_.isBool()) {
        std::string asNumber = readField();
        arguments.push_back(value_);
        std::string asText = readField();
        arguments.push_back(plat::Value(value_.asString()));
        return "(" + asNumber + " = ? OR CAST(" + asText + " AS TEXT) = ?)";
    }
    std::string field = readField();
    arguments.push_back(plat::Value(value_.asString()));
    return "CAST(" + field + " AS TEXT) = ?";
}

#include "WFMKit/UIFont+WFMKitHelper.h"

#include "WFMKit/WFMKitHelper.h"
#include "MUPFoundationProfiler/MUPLog.h"

namespace {

// The platform's class name of a property-list value, for the record.
const char* typeName(const plat::Value& value) {
    switch (value.kind()) {
        case plat::Value::Kind::Nil: return "(null)";
        case plat::Value::Kind::Null: return "NSNull";
        case plat::Value::Kind::Bool:
        case plat::Value::Kind::Integer:
        case plat::Value::Kind::Double: return "NSNumber";
        case plat::Value::Kind::String: return "NSString";
        case plat::Value::Kind::Data: return "NSData";
        case plat::Value::Kind::Date: return "NSDate";
        case plat::Value::Kind::Array: return "NSArray";
        case plat::Value::Kind::Dictionary: return "NSDictionary";
        case plat::Value::Kind::Object: return "NSObject";
    }
    return "NSObject";
}

}  // namespace

std::optional<plat::Font> wfm_fontWithKey(std::string_view key, const std::shared_ptr<plat::Bundle>& bundle) {
    if (!bundle) {
        return std::nullopt;
    }
    const plat::Value table = WFMKitHelper::propertyListTable(*bundle, "font.plist");
    const plat::Value& size = table[key];
    if (!size.isNumber()) {
        MUPLogDebug("字体大小类型错误，期望类型【NSNumber】，实际类型【%@】", typeName(size));
        return std::nullopt;
    }
    const double points = size.asDouble();
    if (points == 0) {
        return std::nullopt;
    }
    return plat::Font::systemFontOfSize(points);
}

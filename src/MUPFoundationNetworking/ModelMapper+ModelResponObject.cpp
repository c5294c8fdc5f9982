#include "MUPFoundationNetworking/ModelMapper+ModelResponObject.h"

#include "MUPFoundationNetworking/MUPNetworkingStrings.h"
#include "plat/Object.h"

namespace {

// The class name a JSON value of this kind has on the phone platform.
std::string classNameOf(const plat::Value& value) {
    switch (value.kind()) {
        case plat::Value::Kind::Nil: return "nil";
        case plat::Value::Kind::Null: return "NSNull";
        case plat::Value::Kind::Bool:
        case plat::Value::Kind::Integer:
        case plat::Value::Kind::Double: return "NSNumber";
        case plat::Value::Kind::String: return "NSString";
        case plat::Value::Kind::Data: return "NSData";
        case plat::Value::Kind::Date: return "NSDate";
        case plat::Value::Kind::Array: return "NSArray";
        case plat::Value::Kind::Dictionary: return "NSDictionary";
        case plat::Value::Kind::Object: return value.asObject()->className();
    }
    return "";
}

std::string fill(std::string format, const std::string& first, const std::string& second) {
    auto pos = format.find("%@");
    if (pos != std::string::npos) format.replace(pos, 2, first);
    pos = format.find("%@", pos == std::string::npos ? 0 : pos + first.size());
    if (pos != std::string::npos) format.replace(pos, 2, second);
    return format;
}

}  // namespace

plat::Value modelOfClass(const std::string& modelClass, const plat::Value& JSONObject, plat::Error* error) {
    plat::Error mapperError;
    if (JSONObject.isDictionary()) {
        auto model = plat::ModelMapper::modelOfClass(modelClass, JSONObject, &mapperError);
        if (model) return plat::Value(model);
    } else if (JSONObject.isArray()) {
        auto models = plat::ModelMapper::modelsOfClass(modelClass, JSONObject, &mapperError);
        if (models) return plat::Value(std::move(*models));
    } else {
        plat::Dictionary info;
        info.set(plat::kLocalizedDescriptionKey, plat::Value(MUPNetworkingString("Invalid JSON Object")));
        info.set(plat::kLocalizedFailureReasonKey,
                 plat::Value(fill(
                     MUPNetworkingString("%@ could not be created because an invalid JSON Object was provided: %@"),
                     modelClass, classNameOf(JSONObject))));
        mapperError =
            plat::Error(plat::kModelMapperErrorDomain, plat::ModelMapperErrorInvalidJSONDictionary, std::move(info));
    }
    if (error) *error = mapperError;
    return plat::Value();
}

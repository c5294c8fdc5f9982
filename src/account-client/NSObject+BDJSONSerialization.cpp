#include "account-client/NSObject+BDJSONSerialization.h"

#include "plat/Json.h"

namespace {

bool isContainer(const plat::Value& value) { return value.isDictionary() || value.isArray(); }

// The parsed container of a string's UTF-8 bytes or of data; `wantDictionary`
// tells which kind the caller asked for.
plat::Value readJSON(const plat::Value& object, bool wantDictionary, BDError* error, const BDErrorClasses& classes) {
    plat::Result<plat::Value> parsed = plat::Value();
    if (object.isString()) {
        parsed = plat::Json::parse(object.stringView());
    } else if (object.isData()) {
        parsed = plat::Json::parse(object.asData());
    } else {
        bd_recordError(error, kBDJSONErrorIncorrectType, classes.jsonError);
        return {};
    }
    if (!parsed || !isContainer(*parsed)) {
        bd_recordError(error, kBDJSONErrorParse, classes.jsonError);
        return {};
    }
    if (wantDictionary != parsed->isDictionary()) bd_recordError(error, kBDJSONErrorIncorrectType, classes.jsonError);
    return *parsed;
}

}  // namespace

plat::Value dataValue(const plat::Value& object, BDError* error, const BDErrorClasses& classes) {
    const plat::Value text = stringValue(object, error, classes);
    if (text.isNil()) return {};
    const std::string_view bytes = text.stringView();
    return plat::Value(plat::Data(bytes.begin(), bytes.end()));
}

plat::Value stringValue(const plat::Value& object, BDError* error, const BDErrorClasses& classes) {
    if (!isContainer(object)) {
        bd_recordError(error, kBDJSONErrorIncorrectType, classes.jsonError);
        return {};
    }
    auto written = plat::Json::write(object);
    if (!written) {
        bd_recordError(error, kBDJSONErrorParse, classes.jsonError);
        return {};
    }
    return plat::Value(std::move(*written));
}

plat::Value JSONObject(const plat::Value& object, BDError* error, const BDErrorClasses& classes) {
    return readJSON(object, true, error, classes);
}

plat::Value JSONArray(const plat::Value& object, BDError* error, const BDErrorClasses& classes) {
    return readJSON(object, false, error, classes);
}

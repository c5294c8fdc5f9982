#include "UCSDK/UserExinfoSearchModel.h"

plat::Dictionary UserExinfoSearchModel::getUserExinfoSearchModelJsonDictionary() const {
    plat::Dictionary json;
    json.set("property_scope_type", scopeType);
    json.set("property_scope_value", scopeValue);
    json.set("offset", pageNum * size);
    json.set("limit", size);
    json.set("order", orderProperty);
    json.set("order_type", orderType);
    return json;
}

#include "plat/JSONCoding.h"

#include "plat/Json.h"
#include "plat/HTTPRequestSerializer.h"

namespace plat {

Result<Data> encodeJSON(const Value& value) {
    if (!value.isDictionary() && !value.isArray()) {
        return Error::make(
            kRequestSerializationErrorDomain, 2,
            std::string("A JSON body must be a dictionary or an array, not ") + Value::kindName(value.kind()) + ".");
    }
    auto text = Json::write(value);
    if (!text.ok()) return text.error();
    return dataFromString(*text);
}

Result<Value> decodeJSON(const Data& body) {
    JsonReadOptions options;
    options.fragmentsAllowed = true;
    return Json::parse(body, options);
}

}  // namespace plat

#include "MUPFoundationNetworking/MUPRestResponseSerializer.h"

#include "plat/ModelMapper.h"

std::shared_ptr<MUPRestResponseSerializer> MUPRestResponseSerializer::serializerWithModelClass(std::string modelClass) {
    auto s = std::make_shared<MUPRestResponseSerializer>();
    s->modelClass_ = std::move(modelClass);
    return s;
}

std::string MUPRestResponseSerializer::modelClass() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return modelClass_;
}

void MUPRestResponseSerializer::setModelClass(std::string modelClass) {
    std::lock_guard<std::mutex> lock(mutex_);
    modelClass_ = std::move(modelClass);
}

std::shared_ptr<plat::HTTPResponseSerializer> MUPRestResponseSerializer::copy() const {
    auto c = serializerWithModelClass(modelClass());
    copySettingsTo(*c);
    return c;
}

plat::Value MUPRestResponseSerializer::responseObjectForResponse(const std::shared_ptr<plat::URLResponse>& response,
                                                                 const plat::Data& data, plat::Error* error) const {
    plat::Error readError;
    plat::Value json = plat::JSONResponseSerializer::responseObjectForResponse(response, data, &readError);
    if (json.isNil() || !readError.domain().empty()) {
        if (error) *error = readError;
        return plat::Value();
    }
    std::string cls = modelClass();
    if (cls.empty()) return json;
    plat::Error mapError;
    if (json.isArray()) {
        auto models = plat::ModelMapper::modelsOfClass(cls, json, &mapError);
        if (models) return plat::Value(std::move(*models));
    } else if (json.isDictionary()) {
        const plat::Value& items = json["items"];
        if (json.asDictionary().contains("items")) {
            auto models = plat::ModelMapper::modelsOfClass(cls, items, &mapError);
            if (models) return plat::Value(std::move(*models));
        } else {
            auto model = plat::ModelMapper::modelOfClass(cls, json, &mapError);
            if (model) return plat::Value(model);
        }
    } else {
        return json;
    }
    if (error) *error = mapError;
    return plat::Value();
}

#include "ContentServiceSDK/CSServiceConfig.h"

#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSModelJSON.h"
#include "ContentServiceSDK/CSUploadServiceDao.h"
#include "MUPFoundationProfiler/MUPLog.h"

std::shared_ptr<CSServiceConfig> CSServiceConfig::modelFromJSON(const plat::Value& json) {
    if (!json.isDictionary()) return nullptr;
    auto config = std::make_shared<CSServiceConfig>();
    config->name = cs_json::text(json, "name");
    config->host = cs_json::text(json, "host");
    config->platform = cs_json::text(json, "platform");
    config->bucketName = cs_json::text(json, "bucket_name");
    return config;
}

plat::Dictionary CSServiceConfig::JSONDictionary() const {
    plat::Dictionary out;
    cs_json::setText(out, "name", name);
    cs_json::setText(out, "host", host);
    cs_json::setText(out, "platform", platform);
    cs_json::setText(out, "bucket_name", bucketName);
    return out;
}

std::shared_ptr<CSServiceConfig> CSServiceConfig::reqServiceInfo(const std::string& serviceName, plat::Error* error) {
    if (serviceName.empty()) {
        CSParameterError(error);
        return nullptr;
    }
    plat::Dictionary query;
    query.set("serviceName", plat::Value(serviceName));
    plat::Error failure;
    CSUploadServiceDao dao;
    const plat::Value answer = dao.get(plat::Value(std::move(query)), "", &failure);
    auto config = failure.domain().empty() ? modelFromJSON(answer) : nullptr;
    if (!config && failure.domain().empty()) {
        failure = plat::Error::make(CSErrorDomain, 0, "The service description is not an object.");
    }
    if (!failure.domain().empty()) {
        MUPLogError("error=%@", failure.localizedDescription());
        if (error != nullptr) *error = failure;
    }
    return config;
}

#include "ContentServiceSDK/CSServiceConfig.h"

#include "ContentServiceSDK/CSModelJSON.h"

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

#include "ContentServiceSDK/CSUploadParams.h"

#include <utility>
#include <vector>

#include "ContentServiceSDK/CSModelJSON.h"

namespace {
std::vector<std::pair<const char*, std::string CSUploadParams::*>> fields() {
    return {{"upload_host", &CSUploadParams::uploadHost},
            {"upload_token", &CSUploadParams::uploadToken},
            {"upload_bucket", &CSUploadParams::uploadBucket},
            {"object_name", &CSUploadParams::objectName},
            {"upload_platform", &CSUploadParams::uploadPlatform},
            {"upload_date", &CSUploadParams::uploadDate},
            {"upload_url", &CSUploadParams::uploadUrl}};
}
}  // namespace

std::shared_ptr<CSUploadParams> CSUploadParams::modelFromJSON(const plat::Value& json) {
    if (!json.isDictionary()) return nullptr;
    auto params = std::make_shared<CSUploadParams>();
    for (const auto& [key, member] : fields()) (*params).*member = cs_json::text(json, key);
    return params;
}

plat::Dictionary CSUploadParams::JSONDictionary() const {
    plat::Dictionary out;
    for (const auto& [key, member] : fields()) cs_json::setText(out, key, this->*member);
    return out;
}

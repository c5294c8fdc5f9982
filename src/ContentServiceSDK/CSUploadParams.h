#pragma once
// Parameters the service hands out for an upload straight to a storage
// platform, with their JSON form.

#include <memory>
#include <string>

#include "plat/Object.h"
#include "plat/Value.h"

class CSUploadParams : public plat::Object {
public:
    std::string className() const override { return "CSUploadParams"; }
    static std::shared_ptr<CSUploadParams> modelFromJSON(const plat::Value& json);
    plat::Dictionary JSONDictionary() const;

    std::string uploadHost;      ///< "upload_host"
    std::string uploadToken;     ///< "upload_token"
    std::string uploadBucket;    ///< "upload_bucket"
    std::string objectName;      ///< "object_name"
    std::string uploadPlatform;  ///< "upload_platform"
    std::string uploadDate;      ///< "upload_date"
    std::string uploadUrl;       ///< "upload_url"
};

#pragma once
// The S3 upload parameters an object-service entry may carry.

#include <optional>
#include <string>

struct CSObjectUploadParam {
    std::optional<std::string> uploadHost;
    std::optional<std::string> uploadToken;
    std::optional<std::string> uploadBucket;
    std::optional<std::string> objectName;
    std::optional<std::string> uploadPlatform;
    std::optional<std::string> uploadDate;
    std::optional<std::string> uploadUrl;
};

#pragma once
// What the store's answer to a multipart initiation names: the bucket, the
// object key and the upload id. Fields stay empty when the answer lacks them.

#include <optional>
#include <string>

#include "plat/Object.h"

class S3UploadParam : public plat::Object {
public:
    std::string className() const override { return "S3UploadParam"; }

    std::optional<std::string> bucket;
    std::optional<std::string> key;
    std::optional<std::string> uploadId;
};

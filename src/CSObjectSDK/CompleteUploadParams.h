#pragma once
// One accepted part of a multipart upload: its number (as text, the way the
// document holds it) and the ETag the store answered for it.

#include <optional>
#include <string>

#include "plat/Object.h"

class CompleteUploadParams : public plat::Object {
public:
    std::string className() const override { return "CompleteUploadParams"; }

    std::optional<std::string> eTag;
    std::optional<std::string> partNumber;
};

#pragma once
// The listener of one object upload; success carries the created entry
// (null when the answer did not map to one).

#include <memory>

#include "CSObjectSDK/CSObjectDentry.h"
#include "CSObjectSDK/CSTaskProcessListener.h"

class CSUploadProcessListener : public CSTaskProcessListener<std::shared_ptr<CSObjectDentry>> {
public:
    std::string className() const override { return "CSUploadProcessListener"; }
    Progress uploadProgress() const { return progressBlock(); }
    Success uploadSuccessBlock() const { return successBlock(); }
    Failure uploadFailureBlock() const { return failureBlock(); }
};

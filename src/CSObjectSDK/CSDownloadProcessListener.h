#pragma once
// The listener of one object download; success carries true.

#include "CSObjectSDK/CSTaskProcessListener.h"

class CSDownloadProcessListener : public CSTaskProcessListener<bool> {
public:
    std::string className() const override { return "CSDownloadProcessListener"; }
    Progress downloadProgressBlock() const { return progressBlock(); }
    Success downloadSuccessBlock() const { return successBlock(); }
    Failure downloadFailureBlock() const { return failureBlock(); }
    /// Free for the caller; the client does not set it.
    std::string taskId;
};

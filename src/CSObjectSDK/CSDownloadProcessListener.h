#pragma once
// The listener of one object download; success carries true.

#include "CSObjectSDK/CSTaskProcessListener.h"

class CSDownloadProcessListener : public CSTaskProcessListener<bool> {
public:
    std::string className() const override { return "CSDownloadProcessListener"; }
};

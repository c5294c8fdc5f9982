#pragma once

#include "MUPFoundation/MUPOperationManager.h"
#include "MUPFoundation/MUPPackage.h"
#include "MUPFoundation/MUPSystemInfo.h"
#include "MUPFoundationProfiler/MUPPerformance.h"
#include "MUPFoundationUtils/MUPSandbox.h"

// The logging facade as a package: MUPLog's operations are class-wide, so
// its package is a handle without state of its own.
class MUPLogPackage : public plat::Object {
public:
    static constexpr const char* kPackageName = "MUPLog";
    std::string className() const override { return "MUPLog"; }
};

// The foundation's five services, each handed out through getPackage().
class MUPRootPackage : public MUPPackage {
public:
    static std::shared_ptr<MUPRootPackage> init() { return std::make_shared<MUPRootPackage>(); }

    std::string className() const override { return "MUPRootPackage"; }

    std::shared_ptr<MUPPerformance> performance() { return getPackage<MUPPerformance>(); }
    std::shared_ptr<MUPSandbox> sandbox() { return getPackage<MUPSandbox>(); }
    std::shared_ptr<MUPSystemInfo> systemInfo() { return getPackage<MUPSystemInfo>(); }
    std::shared_ptr<MUPOperationManager> thread() { return getPackage<MUPOperationManager>(); }
    std::shared_ptr<MUPLogPackage> log() { return getPackage<MUPLogPackage>(); }
};

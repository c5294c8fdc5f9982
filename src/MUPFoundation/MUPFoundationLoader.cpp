#include "MUPFoundation/MUPFoundationLoader.h"

#include "MUPFoundation/MUPOperationManager.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPPerformanceLog.h"

void MUPFoundationLoad() {
    MUPLog::load();
    MUPPerformanceLog::load();
    MUPOperationManager::load();
}

#include "WFMContentProvider/WFMCommonUtils.h"

#include <cstdio>
#include <cstdlib>

#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/MainThread.h"

bool WFMCommonUtils::isRunOnMainThread(bool) { return plat::isMainThread(); }

void WFMCommonUtils::assertQueryOffMainThread(const char* operation, const char* file, int line) {
    if (!isRunOnMainThread(true)) return;
    const std::string message =
        plat::format("Assertion failure: %s in %s on line %s:%d. %@", "![WFMCommonUtils isRunOnMainThread:YES]",
                     operation, file, line, std::string("\n需要在子线程调用query方法"));
    MUPLogError("%@", message);
    MUPLog::flush();
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
}

#pragma once

#include <optional>

#include "MUPFoundationProfiler/MUPLogging.h"
#include "plat/Format.h"

// Call-site logging of the framework: one asynchronous record of context 0
// with the source position and the formatted message.
#define WFM_LOG_RECORD(flagBit, ...)                                                                     \
    MUPLogging::log(true, MUPLogLevelAll, (flagBit), 0, __FILE__, __func__, __LINE__, std::nullopt,     \
                    plat::format(__VA_ARGS__))
#define WFMLogError(...) WFM_LOG_RECORD(MUPLogFlagError, __VA_ARGS__)
#define WFMLogDebug(...) WFM_LOG_RECORD(MUPLogFlagDebug, __VA_ARGS__)

#pragma once
// Log lines of the messaging engine: every line begins with the engine's tag
// and is built only when its level is in the current mask (MUPLog).

#include "MUPFoundationProfiler/MUPLog.h"

#define IM_LOG_TAG "[im.core.qj] "

#define IMLogError(format, ...) MUPLogError(IM_LOG_TAG format __VA_OPT__(, ) __VA_ARGS__)
#define IMLogWarn(format, ...) MUPLogWarn(IM_LOG_TAG format __VA_OPT__(, ) __VA_ARGS__)
#define IMLogInfo(format, ...) MUPLogInfo(IM_LOG_TAG format __VA_OPT__(, ) __VA_ARGS__)
#define IMLogDebug(format, ...) MUPLogDebug(IM_LOG_TAG format __VA_OPT__(, ) __VA_ARGS__)

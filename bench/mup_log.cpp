// The cost of logging: a call site whose flag is off, and a record written
// to a file, side by side with a plain spdlog asynchronous file logger in the
// same run (same queue size, one worker, lines of the same shape).

#include <benchmark/benchmark.h>
#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/basic_file_sink.h>

#include <filesystem>
#include <thread>

#include "MUPFoundationProfiler/MUPCustomLogFormatter.h"
#include "MUPFoundationProfiler/MUPFileLogger.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "plat/Sandbox.h"

namespace fs = std::filesystem;

namespace {

std::string benchFolder(const std::string& name) {
    const auto folder = fs::temp_directory_path() / ("mup-log-bench-" + std::to_string(::getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

// Debug is off at the default level: the call site only tests the mask.
void BM_DisabledCallSite(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        MUPLogDebug("disabled record %d of %@", ++i, "bench");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DisabledCallSite);

// A record through the facade (mask test, formatting, redaction check,
// queue) to the file output with the record formatter.
void writeThroughFileOutput(benchmark::State& state, std::uint64_t maximumFileSize) {
    plat::Sandbox::setHome(benchFolder("home"));
    auto manager = MUPLogFileManager::initWithLogsDirectory(benchFolder(maximumFileSize ? "mup-rolling" : "mup"));
    auto output = MUPFileLogger::initWithLogFileManager(manager);
    output->setMaximumFileSize(maximumFileSize);
    output->setLogFormatter(std::make_shared<MUPCustomLogFormatter>());
    MUPLogging::addLogger(output);
    int i = 0;
    for (auto _ : state) MUPLogError("enabled record %d of %@", ++i, "bench");
    MUPLog::flush();
    state.SetItemsProcessed(state.iterations());
    MUPLogging::removeLogger(output);
}

void BM_MUPLogToFile(benchmark::State& state) { writeThroughFileOutput(state, 0); }
BENCHMARK(BM_MUPLogToFile)->UseRealTime();

void BM_MUPLogToRollingFile(benchmark::State& state) {
    writeThroughFileOutput(state, MUPFileLogger::kDefaultMaximumFileSize);
}
BENCHMARK(BM_MUPLogToRollingFile)->UseRealTime();

// The baseline: spdlog's own asynchronous logger with its file sink.
void BM_SpdlogAsyncFile(benchmark::State& state) {
    auto pool = std::make_shared<spdlog::details::thread_pool>(8192, 1);
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(benchFolder("spdlog") + "/spdlog.log", true);
    auto logger = std::make_shared<spdlog::async_logger>("bench", sink, pool, spdlog::async_overflow_policy::block);
    logger->set_pattern("%Y-%m-%d %H:%M:%S:%e bench[%P:%t] [%l] %!:%# %v");
    int i = 0;
    for (auto _ : state) logger->error("enabled record {} of {}", ++i, "bench");
    logger->flush();
    while (pool->queue_size() > 0) std::this_thread::yield();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpdlogAsyncFile)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

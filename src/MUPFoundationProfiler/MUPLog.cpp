#include "MUPFoundationProfiler/MUPLog.h"

#include <cctype>
#include <filesystem>
#include <mutex>

#include "MUPFoundationProfiler/MUPCompressingLogFileManager.h"
#include "MUPFoundationProfiler/MUPCustomLogFormatter.h"
#include "MUPFoundationProfiler/MUPFileLogger.h"
#include "MUPFoundationProfiler/MUPFileMonitor.h"
#include "MUPFoundationProfiler/MUPLogRedactor.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/MUPSpdlogOutput.h"
#include "MUPFoundationProfiler/MUPZipArchive.h"
#include "plat/FileManager.h"
#include "plat/Json.h"
#include "plat/Sandbox.h"
#include "plat/Uuid.h"

namespace fs = std::filesystem;

namespace {

// What MUPLog keeps for the process (reset only by tests).
struct LogState {
    std::mutex mutex;
    bool loaded = false;
    std::optional<std::string> levelFilePath;
    std::shared_ptr<MUPFileMonitor> monitor;
};

LogState& state() {
    static LogState s;
    return s;
}

// "log_level" read as an integer: numbers are cut to whole numbers; a text
// reads like a C integer prefix ("5", " 6 ", "7abc"); anything else is 0.
std::int64_t integerValue(const plat::Value& value) {
    if (value.isNumber()) return value.asInt();
    const auto* text = value.getString();
    if (!text) return 0;
    std::size_t i = 0;
    while (i < text->size() && std::isspace(static_cast<unsigned char>((*text)[i]))) ++i;
    bool negative = false;
    if (i < text->size() && ((*text)[i] == '+' || (*text)[i] == '-')) negative = (*text)[i++] == '-';
    std::int64_t number = 0;
    for (; i < text->size() && std::isdigit(static_cast<unsigned char>((*text)[i])); ++i) {
        if (number > (INT64_MAX - 9) / 10) return negative ? INT64_MIN : INT64_MAX;
        number = number * 10 + ((*text)[i] - '0');
    }
    return negative ? -number : number;
}

}  // namespace

std::uint64_t MUPLog::maskForLogLevelNumber(std::int64_t number) noexcept {
    switch (number) {
        case 1: return MUPLogLevelOff;
        case 2: return MUPLogLevelError;
        case 3: return MUPLogLevelWarning;
        case 4: return MUPLogLevelInfo;
        case 5: return MUPLogLevelDebug;
        case 6: return MUPLogLevelVerbose;
        case 7: return MUPLogLevelAll;
        default: return kDefaultLogLevelMask;
    }
}

void MUPLog::setLevelNumber(std::int64_t number) noexcept {
    levelMask_.store(maskForLogLevelNumber(number), std::memory_order_relaxed);
    levelNumber_.store(number, std::memory_order_relaxed);
}

void MUPLog::load() {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (s.loaded) return;
        s.loaded = true;
    }
    initializeMUPDynamicLogLevel();
    initializeMUPDynamicLogOutStream();
}

void MUPLog::initializeMUPDynamicLogLevel() {
    logLevelMonitor();
    parseLogLevel();
}

void MUPLog::initializeMUPDynamicLogOutStream() {
    const auto& systemLog = MUPSystemLogger::sharedInstance();
    MUPLogging::addLogger(systemLog, MUPLogLevelAll);
    systemLog->setLogFormatter(std::make_shared<MUPCustomLogFormatter>());

    const auto& console = MUPConsoleLogger::sharedInstance();
    console->setColorsEnabled(true);
    MUPLogging::addLogger(console, MUPLogLevelAll);
    console->setLogFormatter(std::make_shared<MUPCustomLogFormatter>());

    auto fileLogger = MUPFileLogger::initWithLogFileManager(MUPCompressingLogFileManager::init());
    fileLogger->setLogFormatter(std::make_shared<MUPCustomLogFormatter>());
    MUPLogging::addLogger(fileLogger, MUPLogLevelAll);
}

std::string MUPLog::logPath() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.levelFilePath) return *s.levelFilePath;
    const auto folder = fs::path(plat::Sandbox::documentsDirectory()) / kLogFolderName;
    const auto file = folder / kLogLevelFileName;
    // Failures are not reported: the reads then find no file and the mask stays 7.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::exists(file, ec)) (void)plat::FileManager::writeFile(file.string(), std::string_view());
    s.levelFilePath = file.string();
    return *s.levelFilePath;
}

void MUPLog::logLevelMonitor() {
    const auto path = logPath();
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.monitor) return;
        s.monitor = MUPFileMonitor::initWithPath(path);
    }
    s.monitor->setChangeBlock([](MUPFileMonitor&, MUPFileMonitorChangeType change) {
        if (change == MUPFileMonitorChangeType::Deleted) {
            setLevelNumber(0);
        } else if (change == MUPFileMonitorChangeType::Written) {
            parseLogLevel();
        }
    });
}

void MUPLog::parseLogLevel() {
    const auto contents = plat::FileManager::readFile(logPath());
    if (!contents) return;
    std::int64_t number = 0;
    if (!contents->empty()) {
        const auto json = plat::Json::parse(*contents);
        if (json && json->isDictionary()) number = integerValue((*json)[kLogLevelKey]);
    }
    setLevelNumber(number);
}

void MUPLog::logRecord(std::uint64_t flag, std::string_view file, std::string_view function, std::uint64_t line,
                       std::string_view message) {
    if (MUPLogRedactor::isClean(message)) {
        MUPLogging::log(true, maybeDynamicLogLevel(), flag, 0, file, function, line, std::nullopt, message);
    } else {
        const auto redacted = MUPLogRedactor::redact(message);
        MUPLogging::log(true, maybeDynamicLogLevel(), flag, 0, file, function, line, std::nullopt, redacted);
    }
}

void MUPLog::flush() { MUPLogging::flush(); }

std::string MUPLog::compressLogFileWithResultPath(const std::string& folderPath) {
    const auto resultPath = (fs::path(folderPath) / (plat::Uuid::randomString() + ".zip")).string();
    MUPLogError("output compress zip log file path = %@", resultPath);
    const auto manager = MUPCompressingLogFileManager::init();
    const auto logsDirectory = manager->logsDirectory();
    MUPLogError("origin compress log directory = %@", logsDirectory);
    // Everything logged so far belongs in the archive.
    MUPLogging::flush();
    const auto zipped = MUPZipArchive::createZipFileAtPath(resultPath, logsDirectory);
    if (zipped) {
        std::error_code ec;
        fs::remove_all(logsDirectory, ec);
    } else {
        MUPLogError("compress log file failed, logs kept: %@", zipped.error().localizedDescription());
    }
    return resultPath;
}

void MUPLog::resetForTesting() {
    MUPLogging::flush();
    MUPLogging::removeAllLoggers();
    std::shared_ptr<MUPFileMonitor> monitor;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        monitor = std::move(s.monitor);
        s.levelFilePath.reset();
        s.loaded = false;
    }
    monitor.reset();
    setLevelNumber(0);
}

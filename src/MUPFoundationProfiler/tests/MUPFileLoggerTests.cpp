#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "LogFolderHelpers.h"
#include "MUPFoundationProfiler/MUPCompressingLogFileManager.h"
#include "MUPFoundationProfiler/MUPFileLogger.h"
#include "MUPFoundationProfiler/MUPLogFileInfo+Compressor.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/MUPProcessIdentity.h"
#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "plat/Clock.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace fs = std::filesystem;

namespace {

// What the compressing manager printed to the console.
class ConsoleCapture {
public:
    ConsoleCapture() {
        MUPSystemConsole::setHandler([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~ConsoleCapture() { MUPSystemConsole::setHandler({}); }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& line : lines()) {
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        }
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A file output over its own folder, registered for every flag; records are
// written as their bare message (no formatter).
class MUPFileLoggerTests : public plat::test::TestHomeFixture {
protected:
    void TearDown() override {
        MUPLogging::flush();
        MUPLogging::removeAllLoggers();
    }

    std::string folder() const { return (fs::path(homePath()) / "logs").string(); }

    std::shared_ptr<MUPFileLogger> makeLogger(std::shared_ptr<MUPLogFileManager> manager) {
        auto logger = MUPFileLogger::initWithLogFileManager(std::move(manager));
        MUPLogging::addLogger(logger);
        return logger;
    }

    static void write(const std::string& message) {
        MUPLogging::log(true, MUPLogLevelAll, MUPLogFlagInfo, 0, __FILE__, __func__, __LINE__, std::nullopt, message);
    }

    // Lines of about 1 KiB numbered from `first`.
    static void writeKilobyteLines(int first, int count) {
        for (int i = first; i < first + count; ++i) {
            char head[32];
            std::snprintf(head, sizeof head, "line %06d ", i);
            write(head + std::string(1000, 'x'));
        }
    }

    static std::string logName(const std::string& path) { return fs::path(path).filename().string(); }

    // Finished archives: "<name>.gz", not the "temp-" files being written.
    std::vector<std::string> archives() const {
        std::vector<std::string> out;
        for (const auto& file : filesIn(folder(), ".gz")) {
            if (logName(file).rfind("temp-", 0) != 0) out.push_back(file);
        }
        return out;
    }
    bool compressionSettled(const MUPCompressingLogFileManager& manager, std::size_t archiveCount) const {
        return archives().size() == archiveCount && archives().size() == filesIn(folder(), ".gz").size() &&
               !manager.isCompressing();
    }

    ConsoleCapture console_;
};

TEST_F(MUPFileLoggerTests, LogFileNames) {
    const auto manager = MUPLogFileManager::initWithLogsDirectory(folder());
    const auto app = MUPProcessIdentity::processName();
    EXPECT_EQ(manager->applicationName(), app);
    EXPECT_EQ(manager->newLogFileName(plat::Date(1700000000)), app + " 2023-11-14 22-13.log");
    const std::pair<std::string, bool> cases[] = {
        {app + " 2023-11-14 22-13.log", true},
        {app + " 2023-11-14 22-13 2.log", true},
        {app + " 2023-11-14 22-13 15.log", true},
        {app + " 2023-11-14 22-13.log.gz", false},
        {app + " 2023-02-30 22-13.log", false},
        {app + " 2023-11-14 25-13.log", false},
        {app + " 2023-11-14.log", false},
        {app + " 2023-11-14 22-13 x.log", false},
        {"temp-" + app + " 2023-11-14 22-13.log", false},
        {app + "x 2023-11-14 22-13.log", false},
    };
    for (const auto& [name, isLog] : cases) EXPECT_EQ(manager->isLogFile(name), isLog) << name;
}

TEST_F(MUPFileLoggerTests, NamesTakenInTheSameMinuteGetANumber) {
    plat::test::VirtualClockScope clock(1700000000);
    const auto manager = MUPLogFileManager::initWithLogsDirectory(folder());
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) names.push_back(logName(*manager->createNewLogFile()));
    const auto app = MUPProcessIdentity::processName();
    EXPECT_EQ(names, (std::vector<std::string>{app + " 2023-11-14 22-13.log", app + " 2023-11-14 22-13 2.log",
                                               app + " 2023-11-14 22-13 3.log"}));
    // A name whose archive is still there stays taken after its log file is gone.
    fs::rename(fs::path(folder()) / names[0], fs::path(folder()) / (names[0] + ".gz"));
    EXPECT_EQ(logName(*manager->createNewLogFile()), app + " 2023-11-14 22-13 4.log");
}

TEST_F(MUPFileLoggerTests, CompressorHelpers) {
    const MUPLogFileInfo log("/l/app 2023-11-14 22-13.log");
    const MUPLogFileInfo gz("/l/app 2023-11-14 22-13.log.gz");
    EXPECT_FALSE(isCompressed(log));
    EXPECT_TRUE(isCompressed(gz));
    EXPECT_EQ(tempFilePathByAppendingPathExtension(log, "gz"), "/l/temp-app 2023-11-14 22-13.log.gz");
    EXPECT_EQ(fileNameByAppendingPathExtension(log, "gz"), "app 2023-11-14 22-13.log.gz");
    EXPECT_EQ(fileNameByAppendingPathExtension(gz, "gz"), "app 2023-11-14 22-13.log.gz");
}

TEST_F(MUPFileLoggerTests, ASecondOutputContinuesTheNewestFileUnlessToldNotTo) {
    auto first = makeLogger(MUPLogFileManager::initWithLogsDirectory(folder()));
    write("one");
    MUPLogging::flush();
    MUPLogging::removeLogger(first);
    first.reset();

    auto second = makeLogger(MUPLogFileManager::initWithLogsDirectory(folder()));
    write("two");
    MUPLogging::flush();
    auto files = filesIn(folder(), ".log");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(readAll(files[0]), "one\ntwo\n");
    MUPLogging::removeLogger(second);

    auto third = makeLogger(MUPLogFileManager::initWithLogsDirectory(folder()));
    third->setDoNotReuseLogFiles(true);
    write("three");
    MUPLogging::flush();
    EXPECT_EQ(filesIn(folder(), ".log").size(), 2u);
}

TEST_F(MUPFileLoggerTests, AFileDueToRollIsArchivedAtStart) {
    auto first = makeLogger(MUPLogFileManager::initWithLogsDirectory(folder()));
    write(std::string(200, 'a'));
    MUPLogging::flush();
    MUPLogging::removeLogger(first);
    const auto oldFile = filesIn(folder(), ".log").at(0);

    auto second = makeLogger(MUPLogFileManager::initWithLogsDirectory(folder()));
    second->setMaximumFileSize(100);
    write("b");
    MUPLogging::flush();
    EXPECT_TRUE(MUPLogFileInfo(oldFile).isArchived());
    EXPECT_EQ(filesIn(folder(), ".log").size(), 2u);
}

TEST_F(MUPFileLoggerTests, RollsAfterTheRollingFrequency) {
    plat::test::VirtualClockScope clock;
    auto logger = makeLogger(MUPLogFileManager::initWithLogsDirectory(folder()));
    logger->setRollingFrequency(60);
    write("early");
    MUPLogging::flush();
    plat::Clock::advance(61);
    write("late");
    MUPLogging::flush();
    const auto infos = logger->logFileManager()->sortedLogFileInfos();
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(readAll(infos[0].filePath()), "late\n");
    EXPECT_FALSE(infos[0].isArchived());
    EXPECT_EQ(readAll(infos[1].filePath()), "early\n");
    EXPECT_TRUE(infos[1].isArchived());
}

TEST_F(MUPFileLoggerTests, AFileDeletedOrMovedUnderTheOutputIsReplaced) {
    auto logger = makeLogger(MUPLogFileManager::initWithLogsDirectory(folder()));
    write("first");
    MUPLogging::flush();
    fs::remove_all(folder());
    write("second");
    MUPLogging::flush();
    auto files = filesIn(folder(), ".log");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(readAll(files[0]), "second\n");

    const auto moved = (fs::path(homePath()) / "moved.log").string();
    fs::rename(files[0], moved);
    write("third");
    MUPLogging::flush();
    files = filesIn(folder(), ".log");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(readAll(files[0]), "third\n");
    EXPECT_EQ(readAll(moved), "second\n");
}

TEST_F(MUPFileLoggerTests, AnUnusableLogFolderIsReportedOnceAndTheFileOutputStops) {
    // A file where the folder should be: nothing can be made in it (also for root).
    { std::ofstream(folder()) << "not a folder"; }
    auto logger = makeLogger(MUPLogFileManager::initWithLogsDirectory(folder()));
    for (int i = 0; i < 17; ++i) {
        write("record " + std::to_string(i));
        MUPLogging::flush();
    }
    const auto reports = console_.linesStartingWith("MUPFileLogger: ");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("logging continues without the log file"), std::string::npos) << reports[0];
    EXPECT_EQ(readAll(folder()), "not a folder");
}

TEST_F(MUPFileLoggerTests, PruningKeepsFiveFilesAndTheQuota) {
    // A plain manager: rolled files stay uncompressed, so pruning shows.
    auto manager = MUPLogFileManager::initWithLogsDirectory(folder());
    auto logger = makeLogger(manager);
    logger->setMaximumFileSize(10 * 1024);
    for (int round = 0; round < 9; ++round) {
        writeKilobyteLines(round * 11, 11);
        MUPLogging::flush();
        EXPECT_LE(filesIn(folder(), ".log").size(), 5u) << round;
    }
    EXPECT_EQ(filesIn(folder(), ".log").size(), 5u);

    manager->setLogFilesDiskQuota(25 * 1024);
    writeKilobyteLines(1000, 11);
    MUPLogging::flush();
    std::uintmax_t total = 0;
    for (const auto& file : filesIn(folder(), ".log")) total += fs::file_size(file);
    EXPECT_LE(total, 25u * 1024 + 11 * 1024);
}

TEST_F(MUPFileLoggerTests, RolledFilesAreGzippedBesideThemselves) {
    plat::test::VirtualClockScope clock;
    auto manager = MUPCompressingLogFileManager::initWithLogsDirectory(folder());
    auto logger = makeLogger(manager);
    plat::test::advance(MUPCompressingLogFileManager::kInitialPassDelay);  // the first pass: up to date

    writeKilobyteLines(0, 2200);  // a little over 2 MiB: two rolls
    MUPLogging::flush();
    ASSERT_TRUE(plat::test::runUntil([&] { return compressionSettled(*manager, 2); }, 30));
    for (const auto& name : filesIn(folder())) EXPECT_EQ(logName(name).rfind("temp-", 0), std::string::npos) << name;
    EXPECT_EQ(filesIn(folder(), ".log").size(), 1u);

    std::string restored;
    for (const auto& gz : archives()) {
        std::string output;
        EXPECT_EQ(runCommand({"gzip", "-t", gz}, &output), 0) << output;
        EXPECT_TRUE(MUPLogFileInfo(gz).isArchived());
        EXPECT_FALSE(fs::exists(gz.substr(0, gz.size() - 3)));
        ASSERT_EQ(runCommand({"gunzip", "-c", gz}, &output), 0) << output;
        restored += output;
    }
    // Both archives hold whole lines; with the open file they are every line, in order.
    std::vector<std::string> gzFiles = archives();
    std::sort(gzFiles.begin(), gzFiles.end(),
              [](auto& a, auto& b) { return *MUPLogFileInfo(a).creationDate() < *MUPLogFileInfo(b).creationDate(); });
    std::string ordered;
    for (const auto& gz : gzFiles) {
        std::string output;
        runCommand({"gunzip", "-c", gz}, &output);
        ordered += output;
    }
    ordered += readAll(filesIn(folder(), ".log").at(0));
    const auto lines = linesOf(ordered);
    ASSERT_EQ(lines.size(), 2200u);
    for (int i = 0; i < 2200; ++i) {
        char head[32];
        std::snprintf(head, sizeof head, "line %06d ", i);
        ASSERT_EQ(lines[i], head + std::string(1000, 'x'));
    }
    EXPECT_EQ(restored.size() + fs::file_size(filesIn(folder(), ".log").at(0)), ordered.size());
}

// Archived files made by hand, as a crashed earlier run leaves them.
std::vector<std::string> makeArchivedFiles(const std::shared_ptr<MUPLogFileManager>& manager, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const auto path = *manager->createNewLogFile();
        std::ofstream(path) << "archived file " << i << "\n" << std::string(50000, 'y') << "\n";
        MUPLogFileInfo(path).setIsArchived(true);
        paths.push_back(path);
    }
    return paths;
}

TEST_F(MUPFileLoggerTests, OneCompressionAtATimeEachFileOnce) {
    plat::test::VirtualClockScope clock;
    auto manager = MUPCompressingLogFileManager::initWithLogsDirectory(folder());
    manager->setMaximumNumberOfLogFiles(20);
    plat::test::advance(MUPCompressingLogFileManager::kInitialPassDelay);
    const auto files = makeArchivedFiles(manager, 6);
    for (const auto& file : files) manager->didRollAndArchiveLogFile(file);
    ASSERT_TRUE(plat::test::runUntil([&] { return compressionSettled(*manager, 6); }, 30));
    const auto lines = console_.lines();
    int running = 0;
    std::vector<std::string> compressed;
    for (const auto& line : lines) {
        const std::string start = "CompressingLogFileManager: Compressing log file: ";
        if (line.rfind(start, 0) == 0) {
            ++running;
            compressed.push_back(line.substr(start.size()));
            EXPECT_EQ(running, 1) << "two compressions at once";
        } else if (line.rfind("CompressingLogFileManager: compressionDidSucceed: ", 0) == 0) {
            --running;
        }
    }
    std::sort(compressed.begin(), compressed.end());
    std::vector<std::string> expected;
    for (const auto& file : files) expected.push_back(logName(file));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(compressed, expected);
    EXPECT_EQ(console_.linesStartingWith("CompressingLogFileManager: didRollAndArchiveLogFile: ").size(), 6u);
}

TEST_F(MUPFileLoggerTests, TheFirstPassPicksUpArchivedFilesAndLeavesGzipFilesAlone) {
    plat::test::VirtualClockScope clock;
    auto manager = MUPCompressingLogFileManager::initWithLogsDirectory(folder());
    const auto files = makeArchivedFiles(manager, 2);
    // An archived file that is already gzipped (its source long gone).
    const auto alreadyCompressed =
        (fs::path(folder()) / (manager->applicationName() + " 2020-01-01 00-00.log.gz")).string();
    std::ofstream(alreadyCompressed) << "not really gzip";
    MUPLogFileInfo(alreadyCompressed).setIsArchived(true);
    plat::test::advance(MUPCompressingLogFileManager::kInitialPassDelay - 0.5);
    EXPECT_TRUE(console_.linesStartingWith("CompressingLogFileManager: compressNextLogFile").empty());
    plat::test::advance(0.5);
    ASSERT_TRUE(
        plat::test::runUntil([&] { return filesIn(folder(), ".log").empty() && !manager->isCompressing(); }, 30));
    EXPECT_EQ(filesIn(folder(), ".gz").size(), 3u);
    EXPECT_EQ(readAll(alreadyCompressed), "not really gzip");
    for (const auto& name : console_.linesStartingWith("CompressingLogFileManager: Compressing log file: ")) {
        EXPECT_NE(name, logName(alreadyCompressed));
    }
}

TEST_F(MUPFileLoggerTests, AFailedCompressionCleansUpAndRetriesLater) {
    plat::test::VirtualClockScope clock;
    auto manager = MUPCompressingLogFileManager::initWithLogsDirectory(folder());
    plat::test::advance(MUPCompressingLogFileManager::kInitialPassDelay);
    fs::create_directories(folder());
    const MUPLogFileInfo missing((fs::path(folder()) / "gone.log").string());
    manager->compressLogFile(missing);
    ASSERT_TRUE(plat::test::runUntil([&] { return !manager->isCompressing(); }, 30));
    EXPECT_EQ(console_.linesStartingWith("CompressingLogFileManager: compressionDidFail: "),
              std::vector<std::string>{"gone.log"});
    EXPECT_EQ(console_.linesStartingWith("Compression of ").size(), 1u);
    EXPECT_TRUE(filesIn(folder()).empty());  // no temporary file left

    const auto passes = console_.linesStartingWith("CompressingLogFileManager: compressNextLogFile").size();
    plat::test::advance(MUPCompressingLogFileManager::kRetryDelay);
    EXPECT_TRUE(plat::test::runUntil(
        [&] { return console_.linesStartingWith("CompressingLogFileManager: compressNextLogFile").size() > passes; }));
}

}  // namespace

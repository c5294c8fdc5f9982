#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include "CSObjectSDK/tests/ObjectPeerScripts.h"
#include "support/PeerProcess.h"
#include "support/RunProgram.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSException.h"
#include "ContentServiceSDK/CSExceptionLogSchedule.h"
#include "ContentServiceSDK/CSExceptionLogUploader.h"
#include "ContentServiceSDK/CSLog.h"
#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "plat/Digest.h"
#include "plat/FileManager.h"
#include "plat/HTTPResponseSerializer.h"
#include "plat/Json.h"
#include "plat/NotificationCenter.h"
#include "plat/Sandbox.h"
#include "plat/Uuid.h"
#include "support/OffMain.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace {

void offMain(const std::function<void()>& work) { plat::test::offMain(work, 120); }

class ExceptionLogUploadTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        CSEnvironment::setFetchesHostsOnCreation(false);
        CSEnvironment::resetForTesting();
        CSEnvironmentTable table;
        for (std::int64_t n : {0, 2}) table.environments[n] = {peer_.base() + "/", peer_.base() + "/"};
        CSEnvironment::setEnvironmentTable(table);
        CSEnvironment::shareInstance()->setUploadHosts(
            plat::Value(plat::Dictionary{{"upload", plat::Array{peer_.base()}}}));
        CSExceptionLogUploader::Settings settings;
        settings.targets[2] = {"/cscommon/cs_log/iOS/%@/%@.zip", "log-session-2"};
        CSExceptionLogUploader::configure(settings);
        CSEnvironment::setServiceEnvironment(2);
    }
    void TearDown() override {
        CSExceptionLogUploader::configure({});
        CSEnvironment::resetForTesting();
    }

    void writeLog(const std::string& name, const std::string& text) {
        ASSERT_TRUE(plat::FileManager::createDirectory(CSLog::logsDirectory(), true));
        ASSERT_TRUE(plat::FileManager::writeFile(CSLog::logsDirectory() + "/" + name, text));
    }
    plat::Array uploads() {
        plat::Array found;
        offMain([&] {
            plat::URLRequest request(peer_.base() + "/_log");
            plat::Error error;
            auto op = MUPHttpRequestOperationManager::init()->HTTPRequestOperationWithRequestSynchronous(
                request, nullptr, nullptr, plat::HTTPResponseSerializer::serializer(), &error);
            if (auto parsed = plat::Json::parse(op->responseData())) found = parsed->asArray();
        });
        return found;
    }

    plat::test::PeerProcess peer_{objectPeerScript("object_peer.py"), {}};
};

TEST(CSExceptionLogSettings, ShippedTargetsAreReadFromTheDeploymentFile) {
    auto settings = CSExceptionLogUploader::settingsFromFile(std::string(APP_SOURCE_DIR) +
                                                             "/bundle/weft_mill/app/cs_exception_log.json");
    ASSERT_TRUE(settings) << settings.error().localizedDescription();
    std::vector<std::int64_t> environments;
    for (const auto& [number, target] : settings->targets) {
        environments.push_back(number);
        EXPECT_TRUE(plat::Uuid::fromString(target.session)) << number;
        EXPECT_NE(target.pathFormat.find("/cs_log/iOS/%@/%@.zip"), std::string::npos) << number;
    }
    EXPECT_EQ(environments, (std::vector<std::int64_t>{2, 4, 10, 16}));
    EXPECT_EQ(settings->uploadFolder, "qj.kxp.cs/logs");
}

TEST_F(ExceptionLogUploadTest, LogIsZippedCheckedByUnzipAndStoredUnderTheDateFolder) {
    writeLog("a.log", "{\"error\":\"x\"}|\n");
    writeLog("b.log", "{\"error\":\"y\"}|\n");
    const auto zip = CSExceptionLogUploader::compressLogFileWithResultPath(CSExceptionLogUploader::uploadDirectory());
    ASSERT_TRUE(zip);
    EXPECT_FALSE(plat::FileManager::exists(CSLog::logsDirectory()));
    EXPECT_EQ(plat::test::runProgram({"unzip", "-tq", *zip}).exitStatus, 0);
    const auto bytes = plat::FileManager::readFile(*zip);
    ASSERT_TRUE(bytes);
    const std::string md5 = plat::Digest::hexString(plat::DigestAlgorithm::MD5, bytes.value());

    bool stored = false;
    offMain([&] { stored = CSExceptionLogUploader::uploadExceptinWithZipPath(*zip); });
    EXPECT_TRUE(stored);
    EXPECT_FALSE(plat::FileManager::exists(*zip));
    const auto log = uploads();
    ASSERT_EQ(log.size(), 1u);
    const plat::Value& sent = log[0];
    EXPECT_EQ(sent["query"]["session"].asString(), "log-session-2");
    EXPECT_TRUE(std::regex_match(sent["fields"]["filePath"].asString(),
                                 std::regex(R"(/cscommon/cs_log/iOS/\d{8}/\d{6}\.zip)")));
    EXPECT_EQ(sent["fields"]["mime"].asString(), "application/zip");
    EXPECT_EQ(sent["fields"]["scope"].asString(), "1");
    EXPECT_EQ(sent["fields"]["file"]["md5"].asString(), md5);
}

TEST_F(ExceptionLogUploadTest, HiddenFilesAloneGiveNoZip) {
    writeLog(".hidden", "x");
    EXPECT_FALSE(CSExceptionLogUploader::compressLogFileWithResultPath(CSExceptionLogUploader::uploadDirectory()));
    EXPECT_TRUE(plat::FileManager::exists(CSLog::logsDirectory() + "/.hidden"));
}

TEST_F(ExceptionLogUploadTest, EnvironmentWithoutTargetKeepsZipsUntilOneWithATarget) {
    CSEnvironment::setServiceEnvironment(0);
    writeLog("a.log", "record|\n");
    bool sent = true;
    offMain([&] { sent = CSExceptionLogUploader::compressUpload(); });
    EXPECT_FALSE(sent);
    const std::string folder = CSExceptionLogUploader::uploadDirectory();
    auto waiting = plat::FileManager::contentsOfDirectory(folder);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->size(), 1u);
    EXPECT_TRUE(uploads().empty());

    // A pass stores a fresh zip (which resets the record count) and the one left waiting.
    CSEnvironment::setServiceEnvironment(2);
    CSException::exceptionManager()->setExceptionCount(60);
    writeLog("b.log", "record|\n");
    offMain([&] { CSExceptionLogUploader::uploadPass(); });
    EXPECT_EQ(uploads().size(), 2u);
    EXPECT_EQ(CSException::exceptionManager()->exceptionCount(), 0u);
    EXPECT_TRUE(plat::FileManager::contentsOfDirectory(folder)->empty());
}

TEST_F(ExceptionLogUploadTest, WaitingZipsAreBounded) {
    auto settings = CSExceptionLogUploader::settings();
    settings.maxWaitingZips = 2;
    CSExceptionLogUploader::configure(settings);
    CSEnvironment::setServiceEnvironment(0);
    for (int i = 0; i < 4; ++i) {
        writeLog("a.log", "record " + std::to_string(i) + "|\n");
        offMain([&] { CSExceptionLogUploader::compressUpload(); });
    }
    EXPECT_EQ(plat::FileManager::contentsOfDirectory(CSExceptionLogUploader::uploadDirectory())->size(), 2u);
}

TEST_F(ExceptionLogUploadTest, OnlyTheProgramsOwnArchivesAreBoundedOrSent) {
    auto settings = CSExceptionLogUploader::settings();
    settings.maxWaitingZips = 1;
    CSExceptionLogUploader::configure(settings);
    CSEnvironment::setServiceEnvironment(0);
    const std::string folder = CSExceptionLogUploader::uploadDirectory();
    const std::vector<std::string> foreign = {"holiday.zip", "E621E1F8-C36C-495A-93FC.zip", "notes.txt"};
    for (const auto& name : foreign) ASSERT_TRUE(plat::FileManager::writeFile(folder + "/" + name, "user data"));
    for (int i = 0; i < 3; ++i) {
        writeLog("a.log", "record " + std::to_string(i) + "|\n");
        offMain([&] { CSExceptionLogUploader::compressUpload(); });
    }
    for (const auto& name : foreign) EXPECT_TRUE(plat::FileManager::exists(folder + "/" + name)) << name;
    EXPECT_EQ(plat::FileManager::contentsOfDirectory(folder)->size(), foreign.size() + 1);

    CSEnvironment::setServiceEnvironment(2);
    offMain([&] { CSExceptionLogUploader::reUpload(); });
    EXPECT_EQ(uploads().size(), 1u);
    for (const auto& name : foreign) EXPECT_TRUE(plat::FileManager::exists(folder + "/" + name)) << name;
}

TEST_F(ExceptionLogUploadTest, AnUploadFolderLeavingDocumentsIsRefused) {
    const std::string documents = plat::Sandbox::documentsDirectory();
    const std::string outside = homePath() + "/outside";
    ASSERT_TRUE(plat::FileManager::createDirectory(outside, true));
    std::error_code error;
    std::filesystem::create_directory_symlink(outside, documents + "/link", error);
    ASSERT_FALSE(error);
    for (const std::string folder : {"../outside", "/tmp", "link", "qj/../../outside"}) {
        const std::string path = homePath() + "/settings.json";
        ASSERT_TRUE(plat::FileManager::writeFile(path, "{\"uploadFolder\": \"" + folder + "\"}"));
        EXPECT_FALSE(CSExceptionLogUploader::settingsFromFile(path)) << folder;

        // Settings given directly are refused when used: the default folder takes the zips.
        auto settings = CSExceptionLogUploader::settings();
        settings.uploadFolder = folder;
        CSExceptionLogUploader::configure(settings);
        EXPECT_EQ(CSExceptionLogUploader::uploadDirectory(), documents + "/qj.kxp.cs/logs") << folder;
    }
    EXPECT_TRUE(plat::FileManager::contentsOfDirectory(outside)->empty());
}

// Each trigger queues one pass; a pass with a log to send stores one zip.
TEST_F(ExceptionLogUploadTest, StartPeriodAndNotificationEachQueueAPass) {
    plat::test::VirtualClockScope clock;
    const std::string folder = CSExceptionLogUploader::uploadDirectory();
    const auto sentAfter = [&](const std::function<void()>& trigger, std::size_t expected) {
        writeLog("a.log", "record|\n");
        trigger();
        // The pass removes the log folder once it zipped it, then stores the zip.
        EXPECT_TRUE(plat::test::runUntil(
            [&] {
                return !plat::FileManager::exists(CSLog::logsDirectory()) &&
                       plat::FileManager::contentsOfDirectory(folder)->empty();
            },
            60));
        EXPECT_EQ(uploads().size(), expected);
    };
    auto& schedule = CSExceptionLogSchedule::shared();
    schedule.start();
    sentAfter([] { plat::test::advance(CSExceptionLogSchedule::kFirstPassDelay); }, 1);
    sentAfter([] { plat::test::advance(CSExceptionLogSchedule::kPeriod); }, 2);
    sentAfter([] { plat::NotificationCenter::defaultCenter().post(CSExceptionLogSchedule::kNotificationName); }, 3);
    schedule.stop();
    EXPECT_FALSE(schedule.isRunning());
    writeLog("a.log", "record|\n");
    plat::NotificationCenter::defaultCenter().post(CSExceptionLogSchedule::kNotificationName);
    plat::test::advance(2 * CSExceptionLogSchedule::kPeriod);
    // Whatever was queued before this marker has run when it runs.
    std::atomic<bool> drained{false};
    CSException::exceptionManager()->queue()->async([&] { drained = true; });
    ASSERT_TRUE(plat::test::runUntil([&] { return drained.load(); }, 60));
    EXPECT_TRUE(plat::FileManager::exists(CSLog::logsDirectory()));
}

// A zip upload stops the periodic pass; while the service refuses the log
// it stays off, and the first stored zip starts it again.
TEST_F(ExceptionLogUploadTest, ARefusedUploadStopsThePeriodicPassUntilASuccess) {
    plat::test::VirtualClockScope clock;
    auto settings = CSExceptionLogUploader::settings();
    settings.targets[2].session = "refused-session";
    CSExceptionLogUploader::configure(settings);
    auto& schedule = CSExceptionLogSchedule::shared();
    schedule.start();
    ASSERT_TRUE(schedule.isTimerRunning());
    const auto passRuns = [&](const std::function<void()>& trigger) {
        writeLog("a.log", "record|\n");
        trigger();
        plat::test::runPending();
        std::atomic<bool> drained{false};
        CSException::exceptionManager()->queue()->async([&] { drained = true; });
        EXPECT_TRUE(plat::test::runUntil([&] { return drained.load(); }, 60));
        plat::test::runPending();
        // The pass zipped "a.log" away (a refusal may have begun a new record file since).
        const bool ran = !plat::FileManager::exists(CSLog::logsDirectory() + "/a.log");
        (void)plat::FileManager::remove(CSLog::logsDirectory());
        return ran;
    };
    const auto recordsBefore = CSException::exceptionManager()->exceptionCount();
    EXPECT_TRUE(passRuns([] { plat::test::advance(CSExceptionLogSchedule::kFirstPassDelay); }));
    EXPECT_FALSE(schedule.isTimerRunning()) << "the refused upload stopped the timer";
    EXPECT_GT(CSException::exceptionManager()->exceptionCount(), recordsBefore) << "the refusal is itself recorded";
    EXPECT_FALSE(passRuns([] { plat::test::advance(CSExceptionLogSchedule::kPeriod + 1); }));
    EXPECT_TRUE(uploads().empty());

    settings.targets[2].session = "log-session-2";
    CSExceptionLogUploader::configure(settings);
    EXPECT_TRUE(
        passRuns([] { plat::NotificationCenter::defaultCenter().post(CSExceptionLogSchedule::kNotificationName); }));
    // The timer is made on the main queue once the pass is over.
    EXPECT_TRUE(plat::test::runUntil([&] { return schedule.isTimerRunning(); }, 20))
        << "a stored zip starts the period again, though waiting zips were sent after it";
    EXPECT_EQ(uploads().size(), 2u) << "the fresh zip and the one the refusals left";
    EXPECT_TRUE(passRuns([] { plat::test::advance(CSExceptionLogSchedule::kPeriod); }));
    EXPECT_EQ(uploads().size(), 3u);
    schedule.stop();
    EXPECT_FALSE(schedule.isTimerRunning());
}

// The record count's requests for a pass, switched on for these tests only.
class RecordCountUploadTest : public ExceptionLogUploadTest {
protected:
    void SetUp() override {
        ExceptionLogUploadTest::SetUp();
        CSExceptionLogUploader::resetPassStateForTesting();
        recorder_->setExceptionCount(0);
        CSException::setUploadsAutomatically(true);
    }
    void TearDown() override {
        CSException::setUploadsAutomatically(false);
        drain();
        CSExceptionLogUploader::resetPassStateForTesting();
        recorder_->setExceptionCount(0);
        ExceptionLogUploadTest::TearDown();
    }

    /// Waits until everything queued on the recorder's queue has run.
    void drain() {
        std::atomic<bool> done{false};
        recorder_->queue()->async([&] { done = true; });
        ASSERT_TRUE(plat::test::runUntil([&] { return done.load(); }, 60));
    }
    bool logWaits() const { return plat::FileManager::exists(CSLog::logsDirectory()); }

    std::shared_ptr<CSException> recorder_ = CSException::exceptionManager();
};

TEST_F(RecordCountUploadTest, TheFiftiethRecordStartsAPassAndItsSuccessResetsTheCount) {
    writeLog("a.log", "record|\n");
    recorder_->setExceptionCount(CSException::kUploadThreshold - 1);
    recorder_->increaseExceptionCount();  // the 49th
    drain();
    EXPECT_TRUE(logWaits());
    recorder_->increaseExceptionCount();  // the 50th
    drain();
    EXPECT_FALSE(logWaits());
    EXPECT_EQ(uploads().size(), 1u);
    EXPECT_EQ(recorder_->exceptionCount(), 0u);
    EXPECT_EQ(CSExceptionLogUploader::remainingBackoff(), 0);
}

// While the service cannot take the log, each failed pass holds the count's
// requests back for twice as long as the one before, up to the maximum; the
// count itself survives, and the first success clears both.
TEST_F(RecordCountUploadTest, FailedPassesHoldCountRequestsBackWithAGrowingBackoff) {
    plat::test::VirtualClockScope clock;
    CSEnvironment::setServiceEnvironment(0);  // no upload target: every pass fails
    recorder_->setExceptionCount(CSException::kUploadThreshold);
    const std::vector<double> backoffs = {30, 60, 120, 240, 480, 960, 1800, 1800};
    ASSERT_EQ(backoffs.front(), CSExceptionLogUploader::kFirstBackoff);
    ASSERT_EQ(backoffs.back(), CSExceptionLogUploader::kMaxBackoff);
    for (const double expected : backoffs) {
        writeLog("a.log", "record|\n");
        recorder_->increaseExceptionCount();
        drain();
        ASSERT_FALSE(logWaits()) << expected;  // the pass ran and zipped the log
        EXPECT_NEAR(CSExceptionLogUploader::remainingBackoff(), expected, 1e-6);
        writeLog("a.log", "record|\n");
        recorder_->increaseExceptionCount();
        plat::test::advance(expected - 1);
        recorder_->increaseExceptionCount();
        drain();
        EXPECT_TRUE(logWaits()) << expected;  // both requests were held back
        plat::test::advance(1.5);
    }
    EXPECT_EQ(recorder_->exceptionCount(), CSException::kUploadThreshold + 3 * backoffs.size());

    CSEnvironment::setServiceEnvironment(2);
    recorder_->increaseExceptionCount();
    drain();
    EXPECT_FALSE(logWaits());
    EXPECT_EQ(recorder_->exceptionCount(), 0u);
    EXPECT_EQ(CSExceptionLogUploader::remainingBackoff(), 0);
    EXPECT_EQ(uploads().size(), backoffs.size() + 1);  // the fresh zip, then every one left waiting
}

// Requests that arrive while a pass waits in the queue add no pass of their
// own: one failed pass leaves the first back-off, not a doubled one.
TEST_F(RecordCountUploadTest, RequestsWhileAPassWaitsAddNothing) {
    plat::test::VirtualClockScope clock;
    CSEnvironment::setServiceEnvironment(0);
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    recorder_->queue()->async([&] {
        std::unique_lock lock(mutex);
        opened.wait_for(lock, std::chrono::seconds(60), [&] { return open; });  // a deadlock guard only
    });
    for (int i = 0; i < 3; ++i) CSExceptionLogUploader::uploadExceptionLog();
    recorder_->setExceptionCount(60);
    for (int i = 0; i < 5; ++i) recorder_->increaseExceptionCount();
    EXPECT_FALSE(CSExceptionLogUploader::uploadExceptionLogForRecordCount());
    {
        std::lock_guard lock(mutex);
        open = true;
    }
    opened.notify_all();
    drain();
    EXPECT_NEAR(CSExceptionLogUploader::remainingBackoff(), CSExceptionLogUploader::kFirstBackoff, 1e-6);
}

}  // namespace

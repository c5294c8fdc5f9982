// The download manager end to end against loopback servers: resumed
// transfers, MD5 checks, host fail-over, joined requests, answers from the
// transfer-state database, numbered targets, hostile entry ids, and the
// retry policy on the virtual clock with an injected reachability source.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "CommonFileTransmission/CommonDowdloaderManager.h"
#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "TransferTestSupport.h"
#include "plat/Digest.h"
#include "plat/HTTPURLResponse.h"
#include "plat/Hex.h"
#include "plat/Json.h"
#include "plat/Sandbox.h"
#include "plat/URLError.h"
#include "plat/URLProtocol.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace {

namespace fs = std::filesystem;
using cft_test::readFile;
using cft_test::writeFile;
constexpr std::size_t kMiB = 1024 * 1024;
constexpr const char* kDownloadPath = "/v0.1/download";

struct Outcome {
    int calls = 0;
    bool ok = false;
    std::optional<plat::Error> error;
    std::shared_ptr<CommonFileInfo> file;
};

CommonDowdloaderManager::Completion recordInto(Outcome& outcome) {
    return [&outcome](bool ok, const std::optional<plat::Error>& error, const std::shared_ptr<CommonFileInfo>& file) {
        ++outcome.calls;
        outcome.ok = ok;
        outcome.error = error;
        outcome.file = file;
    };
}

std::string md5Of(const std::string& bytes) { return plat::Digest::hexString(plat::DigestAlgorithm::MD5, bytes); }

class ManagerTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        CSEnvironment::setFetchesHostsOnCreation(false);
        CSEnvironment::resetForTesting();
        useDownloadBase(server_.baseURL() + "/");
        MUPLogging::addLogger(reports_);
        folder_ = plat::Sandbox::documentsDirectory() + "/files";
        fs::create_directories(folder_);
    }
    void TearDown() override {
        manager_.reset();
        MUPLogging::removeLogger(reports_);
        CSEnvironment::resetForTesting();
    }
    static void useDownloadBase(const std::string& base) {
        CSEnvironmentTable table;
        table.environments[2] = {base, base};
        CSEnvironment::setEnvironmentTable(table);
    }
    std::shared_ptr<CommonDowdloaderManager> makeManager() {
        manager_ = CommonDowdloaderManager::initWithUserId(100, reachability_);
        return manager_;
    }
    bool download(const std::string& dentryId, const std::string& target, const std::string& md5, std::int64_t size,
                  Outcome& outcome) {
        return manager_->downloadWithDentryId(dentryId, "sess-1", target, md5, size, nullptr, nullptr,
                                              recordInto(outcome));
    }
    // Transfer reports (JSON texts) among the content service's records.
    std::vector<plat::Value> transferReports() {
        std::vector<plat::Value> out;
        for (const auto& text : reports_->records()) {
            auto json = plat::Json::parse(std::string_view(text));
            if (json && json->asDictionary().contains("try_times")) out.push_back(*json);
        }
        return out;
    }

    plat::test::TestServer server_;
    std::shared_ptr<CommonDownloadReachability> reachability_ = std::make_shared<CommonDownloadReachability>(2);
    std::shared_ptr<cft_test::ReportLogger> reports_ = std::make_shared<cft_test::ReportLogger>();
    std::shared_ptr<CommonDowdloaderManager> manager_;
    std::string folder_;
};

TEST_F(ManagerTest, CutTransferResumesWithRangeAndIsVerified) {
    const std::string source = cft_test::pseudoRandomBytes(5 * kMiB);
    plat::test::Resource resource;
    resource.content = source;
    resource.cutAfter = 2 * kMiB;
    resource.cutAnswers = 1;
    server_.serve(kDownloadPath, resource);
    writeFile(folder_ + "/source.bin", source);
    const std::string expectedMd5 = cft_test::pythonDigest("md5", folder_ + "/source.bin");
    fs::remove(folder_ + "/source.bin");

    makeManager();
    Outcome outcome;
    ASSERT_TRUE(download("big", folder_ + "/big.bin", expectedMd5, 5 * kMiB, outcome));
    // The cut answer is a broken network: the attempt waits for the network.
    ASSERT_TRUE(plat::test::runUntil([&] { return manager_->waitingRetryCount() == 1 || outcome.calls > 0; }, 60));
    ASSERT_EQ(outcome.calls, 0) << (outcome.error ? outcome.error->description() : "");
    reachability_->setStatus(0);
    reachability_->setStatus(2);
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 60));
    ASSERT_TRUE(outcome.ok) << outcome.error->description();
    const auto requests = server_.requestsTo(kDownloadPath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].hasHeader("Range"));
    EXPECT_EQ(requests[1].header("Range").rfind("bytes=", 0), 0u);
    EXPECT_EQ(requests[1].queryValue("dentryId").value_or(""), "big");
    EXPECT_EQ(requests[1].queryValue("size").value_or(""), std::to_string(5 * kMiB));
    writeFile(folder_ + "/expected.bin", source);
    EXPECT_EQ(cft_test::pythonDigest("sha256", folder_ + "/big.bin"),
              cft_test::pythonDigest("sha256", folder_ + "/expected.bin"));
    EXPECT_EQ(outcome.file->localPath, folder_ + "/big.bin");
    EXPECT_EQ(outcome.file->md5, expectedMd5);
    EXPECT_EQ(outcome.file->downloadState(), CommonFileDownloadStateDownloaded);
    EXPECT_FALSE(fs::exists(manager_->tmpLocalPathForKey("big_" + std::to_string(5 * kMiB))));
    // The retried transfer is reported once, with its session masked.
    ASSERT_TRUE(plat::test::runUntil([&] { return !transferReports().empty(); }));
    const auto report = transferReports().front();
    EXPECT_EQ(report["lastStatus"].asString(), "success");
    EXPECT_EQ(report["try_times"].asInt(), 1);
    EXPECT_EQ(report["url"].asString().find("sess-1"), std::string::npos);
}

TEST_F(ManagerTest, WrongMd5FailsAndRemovesTheTemporaryFile) {
    server_.serve(kDownloadPath, plat::test::Resource{"hello, world"});
    makeManager();
    Outcome outcome;
    ASSERT_TRUE(download("m", folder_ + "/m.txt", std::string(32, 'f'), 12, outcome));
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
    EXPECT_FALSE(outcome.ok);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain(), "CommonDowdloaderManagerDomain");
    EXPECT_EQ(outcome.error->localizedDescription(), "Md5 检验失败！");
    EXPECT_EQ(outcome.file->downloadState(), CommonFileDownloadStateFailed);
    EXPECT_FALSE(fs::exists(manager_->tmpLocalPathForKey("m_12")));
    EXPECT_FALSE(fs::exists(folder_ + "/m.txt"));
    plat::test::runPending();
    EXPECT_EQ(server_.requestsTo(kDownloadPath).size(), 1u);  // not retried
}

TEST_F(ManagerTest, RefusedRequests) {
    makeManager();
    Outcome outcome;
    EXPECT_FALSE(download("", folder_ + "/x", "", 0, outcome));
    EXPECT_FALSE(download("id", "", "", 0, outcome));
    EXPECT_EQ(outcome.calls, 2);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain(), "CommonDowdloaderErrorDomain");
    EXPECT_EQ(outcome.error->localizedDescription(), "参数错误！");
}

TEST_F(ManagerTest, SecondHostServesAfterTheFirstRefuses) {
    server_.serve(kDownloadPath, plat::test::Resource{"from the second host"});
    const std::string refusing = "http://127.0.0.1:1";
    plat::Dictionary hosts;
    hosts.set("public", plat::Value(plat::Array{plat::Value(refusing), plat::Value(server_.baseURL())}));
    hosts.set("private", plat::Value(plat::Array{plat::Value(refusing), plat::Value(server_.baseURL())}));
    CSEnvironment::shareInstance()->setDownloadHosts(plat::Value(hosts));
    ASSERT_TRUE(CSEnvironment::hasDownloadHostTable());

    makeManager();
    Outcome outcome;
    ASSERT_TRUE(download("h", folder_ + "/h.txt", "", 0, outcome));
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
    ASSERT_TRUE(outcome.ok) << outcome.error->description();
    EXPECT_EQ(readFile(folder_ + "/h.txt"), "from the second host");
    EXPECT_EQ(outcome.file->md5, md5Of("from the second host"));
    ASSERT_TRUE(plat::test::runUntil([&] {
        int success = 0;
        for (const auto& text : reports_->records()) success += text.find("\"success\"") != std::string::npos;
        return success >= 1;
    }));
    plat::test::runPending();
    int success = 0, failed = 0;
    for (const auto& text : reports_->records()) {
        success += text.find("\"success\"") != std::string::npos;
        failed += text.find("\"failed\"") != std::string::npos;
    }
    EXPECT_EQ(success, 1);
    EXPECT_EQ(failed, 1);
}

TEST_F(ManagerTest, CancelledFailoverDownloadDeletesItsPartialFileAndStops) {
    plat::test::TestServer second;
    second.serve(kDownloadPath, plat::test::Resource{"second"});
    std::string body = cft_test::pseudoRandomBytes(256 * 1024);
    server_.on("GET", kDownloadPath,
               plat::test::Reply::bytes("").inPieces({body.substr(0, 64 * 1024), body.substr(64 * 1024)}, true,
                                                     std::chrono::milliseconds(60000)));
    plat::Dictionary hosts;
    hosts.set("public", plat::Value(plat::Array{plat::Value(server_.baseURL()), plat::Value(second.baseURL())}));
    hosts.set("private", hosts.get("public"));
    CSEnvironment::shareInstance()->setDownloadHosts(plat::Value(hosts));

    CSDentry entry;
    entry.dentryId = "c";
    int results = 0;
    bool succeeded = true;
    std::atomic<std::int64_t> received{0};
    auto identity = entry.failoverDownload(
        std::nullopt, folder_ + "/c.bin", "", 0, std::string("c-id"), true,
        [&](const auto&, std::uint64_t, std::int64_t, std::int64_t, std::int64_t soFar, std::int64_t) {
            received = soFar;
        },
        [&](bool ok, const std::optional<plat::Error>&) {
            ++results;
            succeeded = ok;
        });
    ASSERT_TRUE(identity);
    ASSERT_TRUE(plat::test::runUntil([&] { return received.load() > 0; }, 30));
    const auto partial = identity->operation()->tempPath();
    ASSERT_TRUE(partial);
    identity->cancel();
    ASSERT_TRUE(plat::test::runUntil([&] { return results > 0; }, 30));
    plat::test::runPending();
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(fs::exists(*partial));
    EXPECT_FALSE(fs::exists(folder_ + "/c.bin"));
    EXPECT_EQ(second.requestCount(), 0u);
}

TEST_F(ManagerTest, DuplicateRequestsJoinAndHeldFilesAnswerFromTheDatabase) {
    auto gate = server_.makeGate();
    plat::test::Reply reply = plat::test::Reply::bytes("shared content");
    reply.gate = gate;
    server_.on("GET", kDownloadPath, reply);
    makeManager();
    Outcome first, second;
    ASSERT_TRUE(download("j", folder_ + "/j.txt", "", 14, first));
    ASSERT_TRUE(download("j", folder_ + "/j.txt", "", 14, second));
    ASSERT_TRUE(plat::test::runUntil([&] { return gate->waiting() == 1; }, 30));
    gate->release();
    ASSERT_TRUE(plat::test::runUntil([&] { return first.calls > 0 && second.calls > 0; }, 30))
        << first.calls << " " << second.calls << " " << server_.requestsTo(kDownloadPath).size();
    EXPECT_TRUE(first.ok);
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(first.file->localPath, folder_ + "/j.txt");
    EXPECT_EQ(second.file->localPath, folder_ + "/j.txt");
    EXPECT_EQ(server_.requestsTo(kDownloadPath).size(), 1u);
    EXPECT_FALSE(fs::exists(folder_ + "/j(1).txt"));

    // A new process: a new manager of the same user answers from "IMCommonFile.db"
    // once the downloaded row is written (checked with the sqlite3 shell).
    const std::string dbPath = plat::Sandbox::documentsDirectory() + "/com.77.im.sandbox.v8/100/db/IMCommonFile.db";
    ASSERT_TRUE(plat::test::runUntil(
        [&] {
            return cft_test::sqlite3(dbPath,
                                     "SELECT downloadState, sReserve2, nReserve1 FROM tb_imcommonfile "
                                     "WHERE dentryId='j_14';") == "2|files/j.txt|1";
        },
        30));
    makeManager();
    Outcome held;
    ASSERT_TRUE(download("j", folder_ + "/j.txt", "", 14, held));
    ASSERT_TRUE(plat::test::runUntil([&] { return held.calls > 0; }, 30));
    EXPECT_TRUE(held.ok);
    EXPECT_EQ(held.file->localPath, folder_ + "/j.txt");
    EXPECT_EQ(server_.requestsTo(kDownloadPath).size(), 1u);

    // The file is gone: the next request downloads again.
    fs::remove(folder_ + "/j.txt");
    Outcome again;
    ASSERT_TRUE(download("j", folder_ + "/j.txt", "", 14, again));
    ASSERT_TRUE(plat::test::runUntil([&] { return again.calls > 0; }, 30));
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(readFile(folder_ + "/j.txt"), "shared content");
    EXPECT_EQ(server_.requestsTo(kDownloadPath).size(), 2u);
}

TEST_F(ManagerTest, SameContentUnderAnotherKeyIsCopiedNotFetched) {
    server_.serve(kDownloadPath, plat::test::Resource{"same bytes"});
    makeManager();
    Outcome first;
    ASSERT_TRUE(download("a1", folder_ + "/a.txt", md5Of("same bytes"), 0, first));
    ASSERT_TRUE(plat::test::runUntil([&] { return first.calls > 0; }, 30));
    ASSERT_TRUE(first.ok);
    Outcome copy;
    ASSERT_TRUE(download("b2", folder_ + "/b.txt", md5Of("same bytes"), 0, copy));
    ASSERT_TRUE(plat::test::runUntil([&] { return copy.calls > 0; }, 30));
    EXPECT_TRUE(copy.ok);
    EXPECT_EQ(copy.file->localPath, folder_ + "/b.txt");
    EXPECT_EQ(readFile(folder_ + "/b.txt"), "same bytes");
    EXPECT_EQ(server_.requestsTo(kDownloadPath).size(), 1u);
}

TEST_F(ManagerTest, ExistingTargetGetsNumberedNameAndHostileIdsStayInside) {
    server_.serve(kDownloadPath, plat::test::Resource{"new content"});
    writeFile(folder_ + "/name.ext", "old content");
    makeManager();
    Outcome numbered;
    ASSERT_TRUE(download("n", folder_ + "/name.ext", "", 0, numbered));
    ASSERT_TRUE(plat::test::runUntil([&] { return numbered.calls > 0; }, 30));
    ASSERT_TRUE(numbered.ok);
    EXPECT_EQ(numbered.file->localPath, folder_ + "/name(1).ext");
    EXPECT_EQ(readFile(folder_ + "/name.ext"), "old content");
    EXPECT_EQ(readFile(folder_ + "/name(1).ext"), "new content");

    const std::string hostile = "../../../evil";
    const std::string tmpFolder = manager_->touchTmpPath();
    EXPECT_EQ(fs::path(manager_->tmpLocalPathForKey(hostile + "_11")).parent_path(), fs::path(tmpFolder));
    Outcome outcome;
    ASSERT_TRUE(download(hostile, folder_ + "/safe.bin", "", 11, outcome));
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
    ASSERT_TRUE(outcome.ok) << outcome.error->description();
    EXPECT_EQ(readFile(folder_ + "/safe.bin"), "new content");
    EXPECT_EQ(server_.lastRequest()->queryValue("dentryId").value_or(""), hostile);
    for (const auto& entry : fs::recursive_directory_iterator(homePath())) {
        EXPECT_EQ(entry.path().filename().string().find("evil"), std::string::npos) << entry.path();
    }
}

TEST_F(ManagerTest, UrlDownloadCarriesTheSessionAsOneQueryValue) {
    server_.serve("/static/u.txt", plat::test::Resource{"by url"});
    makeManager();
    for (const std::string suffix : {"", "?v=1"}) {
        Outcome outcome;
        const std::string url = server_.url("/static/u.txt") + suffix;
        manager_->downloadWithUrl(url, "a b&c=d", folder_ + "/u.txt", "", nullptr, nullptr, recordInto(outcome));
        ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
        ASSERT_TRUE(outcome.ok) << outcome.error->description();
        EXPECT_EQ(outcome.file->dbDentryId, CommonFileInfo::getDbDentryIdForUrl(url));
        const auto request = server_.lastRequest();
        EXPECT_EQ(request->queryValue("session").value_or(""), "a b&c=d") << suffix;
        EXPECT_FALSE(request->queryValue("c")) << suffix;
    }
    EXPECT_EQ(readFile(folder_ + "/u(1).txt"), "by url");
    Outcome refused;
    manager_->downloadWithUrl("", "s", folder_ + "/x", "", nullptr, nullptr, recordInto(refused));
    ASSERT_TRUE(plat::test::runUntil([&] { return refused.calls > 0; }, 30));
    EXPECT_FALSE(refused.ok);
}

class StateRecorder : public ICommonDownloaderObserver {
public:
    void onCommonFileDownloadStateChanged(const std::shared_ptr<CommonFileInfo>& file) override {
        states.push_back(file->downloadState());
    }
    std::vector<std::uint64_t> states;
};

TEST_F(ManagerTest, PausedTransferResumesOnTheNextRequest) {
    const std::string body = cft_test::pseudoRandomBytes(512 * 1024, 7);
    // Part of the file is held from an earlier run under the record key.
    const std::string incomplete = plat::Sandbox::temporaryDirectory() + "/Incomplete";
    fs::create_directories(incomplete);
    writeFile(incomplete + "/p", body.substr(0, 1000));
    auto gate = server_.makeGate();
    std::atomic<int> answers{0};
    server_.on("GET", kDownloadPath, [&](const plat::test::RecordedRequest& request) {
        auto reply = plat::test::Resource{body}.answer(request, 0);
        if (answers++ == 0) reply.heldBy(gate);  // the first answer waits until the pause
        return reply;
    });
    makeManager();
    auto observer = std::make_shared<StateRecorder>();
    manager_->addObserver(observer);
    Outcome first;
    ASSERT_TRUE(download("p", folder_ + "/p.bin", "", 0, first));
    ASSERT_TRUE(plat::test::runUntil([&] { return gate->waiting() == 1; }, 30));
    manager_->pauseDownloadWithDentryId("p", 0);
    ASSERT_TRUE(plat::test::runUntil(
        [&] { return !observer->states.empty() && observer->states.back() == CommonFileDownloadStatePaused; }, 30));
    EXPECT_EQ(first.calls, 0);

    Outcome second;
    ASSERT_TRUE(download("p", folder_ + "/p.bin", md5Of(body), 0, second));
    ASSERT_TRUE(plat::test::runUntil([&] { return second.calls > 0; }, 30));
    gate->release();
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(first.calls, 1);  // blocks of the paused request stay registered
    EXPECT_EQ(readFile(folder_ + "/p.bin"), body);
    const auto requests = server_.requestsTo(kDownloadPath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Range"), "bytes=999-");
    EXPECT_EQ(requests[1].header("Range"), "bytes=999-");
    plat::test::runPending();
    EXPECT_EQ(observer->states.back(), CommonFileDownloadStateDownloaded);
}

TEST_F(ManagerTest, SessionErrorAsksTheRefreshBlockOnce) {
    server_.onSequence("GET", kDownloadPath,
                       {plat::test::Reply::json(R"({"code":"CS/SESSION_EXPIRED","message":"expired"})", 401),
                        plat::test::Reply::bytes("fresh")});
    makeManager();
    std::vector<std::string> asked;
    Outcome outcome;
    ASSERT_TRUE(manager_->downloadWithDentryId(
        "r", "old-session", folder_ + "/r.txt", "", 0,
        [&](const std::optional<std::string>& entry, const std::string& session, const plat::Error&) {
            asked.push_back(entry.value_or("") + "/" + session);
            return std::string("new-session");
        },
        nullptr, recordInto(outcome)));
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
    ASSERT_TRUE(outcome.ok) << outcome.error->description();
    EXPECT_EQ(asked, std::vector<std::string>{"r/old-session"});
    const auto requests = server_.requestsTo(kDownloadPath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].queryValue("session").value_or(""), "old-session");
    EXPECT_EQ(requests[1].queryValue("session").value_or(""), "new-session");
    // The retried transfer is reported with the refreshed session masked.
    ASSERT_TRUE(plat::test::runUntil([&] { return !transferReports().empty(); }));
    EXPECT_EQ(transferReports().front()["url"].asString().find("new-session"), std::string::npos);
}

TEST_F(ManagerTest, ServerRefusalWithoutRefreshFailsAtOnce) {
    server_.on("GET", kDownloadPath, plat::test::Reply::json(R"({"code":"CS/SESSION_EXPIRED"})", 401));
    makeManager();
    Outcome outcome;
    ASSERT_TRUE(download("f", folder_ + "/f.txt", "", 0, outcome));
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(server_.requestsTo(kDownloadPath).size(), 1u);
    EXPECT_EQ(outcome.file->downloadState(), CommonFileDownloadStateFailed);
}

TEST_F(ManagerTest, BatchQueryPairsIdsWithSizes) {
    server_.serve(kDownloadPath, plat::test::Resource{"b"});
    makeManager();
    Outcome outcome;
    ASSERT_TRUE(download("b1", folder_ + "/b1", "", 1, outcome));
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
    std::optional<CommonFileDB::List> list;
    bool called = false;
    manager_->batchGetCommonFileListWithDentryIdList(std::vector<std::string>{"b1", "b2", "b3"},
                                                     std::vector<std::int64_t>{1, 2}, [&](const auto& result) {
                                                         called = true;
                                                         list = result;
                                                     });
    ASSERT_TRUE(plat::test::runUntil([&] { return called; }, 30));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->dbDentryId, "b1_1");
    EXPECT_EQ((*list)[0]->downloadState(), CommonFileDownloadStateDownloaded);
    EXPECT_EQ((*list)[1]->downloadState(), CommonFileDownloadStateNone);
    called = false;
    manager_->batchGetCommonFileListWithDentryIdList(std::nullopt, std::vector<std::int64_t>{},
                                                     [&](const auto& result) {
                                                         called = true;
                                                         list = result;
                                                     });
    ASSERT_TRUE(plat::test::runUntil([&] { return called; }, 30));
    EXPECT_FALSE(list);
    // A record that is neither downloading nor paused is not cancelled.
    manager_->cancelDownloadWithDentryId("b1", 1);
    plat::test::runPending();
    EXPECT_TRUE(fs::exists(folder_ + "/b1"));
}

// Answers every request for its host from the script: a URL-loading error
// or a small body.
class ScriptedProtocol : public plat::URLProtocol {
public:
    struct Script {
        std::string host;
        std::atomic<int> attempts{0};
        std::atomic<int> failFirst{1000};
        long errorCode = plat::URLErrorTimedOut;
    };
    ScriptedProtocol(plat::URLRequest request, std::shared_ptr<plat::URLProtocolClient> client,
                     std::shared_ptr<Script> script)
        : URLProtocol(std::move(request), std::move(client)), script_(std::move(script)) {}
    static void install(const std::shared_ptr<Script>& script) {
        plat::URLProtocolRegistry::registerClass(
            {"ScriptedProtocol",
             [script](const plat::URLRequest& request) {
                 return request.url().find(script->host) != std::string::npos;
             },
             nullptr,
             [script](plat::URLRequest request, std::shared_ptr<plat::URLProtocolClient> client) {
                 return std::make_shared<ScriptedProtocol>(std::move(request), std::move(client), script);
             }});
    }
    void startLoading() override {
        auto c = client();
        if (!c) return;
        const int attempt = ++script_->attempts;
        if (attempt <= script_->failFirst) {
            c->protocolDidFailWithError(*this, plat::Error(plat::kURLErrorDomain, script_->errorCode));
            return;
        }
        plat::HTTPHeaderFields fields;
        fields["Content-Length"] = "2";
        c->protocolDidReceiveResponse(*this,
                                      std::make_shared<plat::HTTPURLResponse>(request().url(), 200, "HTTP/1.1", fields),
                                      plat::URLCacheStoragePolicy::NotAllowed);
        const std::uint8_t bytes[] = {'o', 'k'};
        c->protocolDidLoadData(*this, bytes, 2);
        c->protocolDidFinishLoading(*this);
    }
    void stopLoading() override {}

private:
    std::shared_ptr<Script> script_;
};

class RetryPolicyTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        script_->host = "scripted.test";
        useDownloadBase("http://scripted.test/");
        ScriptedProtocol::install(script_);
    }
    void TearDown() override {
        plat::URLProtocolRegistry::unregisterClass("ScriptedProtocol");
        ManagerTest::TearDown();
    }
    void waitForAttempts(int count) {
        ASSERT_TRUE(plat::test::runUntil([&] { return script_->attempts.load() >= count; }, 30)) << count;
        plat::test::runPending();
    }
    std::shared_ptr<ScriptedProtocol::Script> script_ = std::make_shared<ScriptedProtocol::Script>();
};

TEST_F(RetryPolicyTest, TimeOutsRetryAfterGrowingDelaysThenFailWithOneReport) {
    plat::test::VirtualClockScope clock;
    makeManager();
    Outcome outcome;
    ASSERT_TRUE(download("t", folder_ + "/t.bin", "", 0, outcome));
    waitForAttempts(1);
    int expected = 1;
    for (const double delay : {3.0, 6.0, 9.0, 12.0, 15.0}) {
        ASSERT_TRUE(plat::test::runUntil([&] { return manager_->scheduledRetryCount() == 1; }, 30)) << delay;
        plat::test::advance(delay - 0.5);
        plat::test::runPending();
        EXPECT_EQ(script_->attempts.load(), expected) << "before " << delay;
        plat::test::advance(0.5);
        waitForAttempts(++expected);
    }
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
    EXPECT_EQ(script_->attempts.load(), 6);
    EXPECT_FALSE(outcome.ok);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), plat::URLErrorTimedOut);
    ASSERT_TRUE(plat::test::runUntil([&] { return !transferReports().empty(); }));
    plat::test::advance(30);
    plat::test::runPending();
    const auto reports = transferReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["try_times"].asInt(), 5);
    EXPECT_EQ(reports[0]["lastStatus"].asString(), "failure");
    EXPECT_EQ(script_->attempts.load(), 6);
}

TEST_F(RetryPolicyTest, BrokenNetworkWaitsAndRetriesWhenReachable) {
    plat::test::VirtualClockScope clock;
    script_->errorCode = plat::URLErrorNotConnectedToInternet;
    script_->failFirst = 1;
    reachability_->setStatus(0);
    makeManager();
    Outcome outcome;
    ASSERT_TRUE(download("w", folder_ + "/w.bin", "", 0, outcome));
    waitForAttempts(1);
    ASSERT_TRUE(plat::test::runUntil([&] { return manager_->waitingRetryCount() == 1; }, 30));
    plat::test::advance(30);
    plat::test::runPending();
    EXPECT_EQ(script_->attempts.load(), 1);
    EXPECT_EQ(manager_->waitingRetryCount(), 1u);
    reachability_->setStatus(2);
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(script_->attempts.load(), 2);
    EXPECT_EQ(readFile(folder_ + "/w.bin"), "ok");
}

TEST_F(RetryPolicyTest, WaitingEndsWithOneLastTryAfterMaxWait) {
    plat::test::VirtualClockScope clock;
    script_->errorCode = plat::URLErrorNotConnectedToInternet;
    reachability_->setStatus(0);
    makeManager();
    Outcome outcome;
    ASSERT_TRUE(download("l", folder_ + "/l.bin", "", 0, outcome));
    waitForAttempts(1);
    ASSERT_TRUE(plat::test::runUntil([&] { return manager_->waitingRetryCount() == 1; }, 30));
    plat::test::advance(59);
    plat::test::runPending();
    EXPECT_EQ(script_->attempts.load(), 1);
    plat::test::advance(1);
    waitForAttempts(2);
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error->code(), plat::URLErrorNotConnectedToInternet);
    EXPECT_EQ(manager_->waitingRetryCount(), 0u);
}

}  // namespace

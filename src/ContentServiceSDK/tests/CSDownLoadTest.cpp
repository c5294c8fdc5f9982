// The download API against loopback hosts: every operation's request, the
// file it writes and the records it leaves; the walk along the host table.

#include <gtest/gtest.h>

#include <functional>

#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSDownLoad.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/tests/CSTestSupport.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "plat/FileManager.h"
#include "plat/Sandbox.h"
#include "support/OffMain.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace {

using plat::test::Reply;
using Result = CSDownLoad::Result;

struct Outcome {
    int calls = 0;
    bool success = false;
    std::optional<plat::Error> error;
    Result block() {
        return [this](bool ok, const std::optional<plat::Error>& e) {
            ++calls;
            success = ok;
            error = e;
        };
    }
};

class DownLoadTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        cs_test::selectLoopbackEnvironment(server_.baseURL());
        MUPLogging::addLogger(records_);
        server_.onPattern("GET", "/v0\\.1/.*", Reply::bytes("payload"));
        failing_.onPattern("GET", ".*", Reply::json("{\"code\":\"CS/INTERNAL\"}", 500));
    }
    void TearDown() override {
        held_.clear();
        MUPLogging::removeLogger(records_);
        CSEnvironment::resetForTesting();
    }
    static void useHosts(const std::vector<std::string>& hosts) {
        plat::Array list;
        for (const auto& host : hosts) list.emplace_back(host);
        CSEnvironment::shareInstance()->setDownloadHosts(
            plat::Value(plat::Dictionary{{"public", plat::Value(list)}, {"private", plat::Value(list)}}));
    }
    std::string local(const std::string& name) const { return plat::Sandbox::documentsDirectory() + "/" + name; }
    std::size_t recordsWith(const std::string& text) {
        std::size_t n = 0;
        for (const auto& r : records_->records()) n += r.find(text) != std::string::npos;
        return n;
    }

    plat::test::TestServer server_;
    plat::test::TestServer failing_;
    std::shared_ptr<cs_test::ReportLogger> records_ = std::make_shared<cs_test::ReportLogger>();
    /// The handles of fail-over downloads: a download lives as long as its handle.
    static inline std::vector<std::shared_ptr<CSDownloadIdentity>> held_;
};

TEST_F(DownLoadTest, ExtensionTable) {
    const std::pair<std::int64_t, std::string> cases[] = {{0, "jpg"}, {1, "png"}, {2, "bmp"}, {3, "jpeg"},
                                                          {4, "gif"}, {5, ""},    {-1, ""},   {CSDownLoad::kNoExt, ""}};
    for (const auto& [type, text] : cases) {
        EXPECT_EQ(CSDownLoad::getExtStringFromType(type), text) << type;
        EXPECT_EQ(CSDentry::getExtStringFromType(type), text) << type;
    }
}

TEST_F(DownLoadTest, EveryOperationAsksItsAddressAndWritesTheFile) {
    const std::optional<std::string> s = std::string("s");
    const std::string d1 = "d1";
    const std::string none;
    CSDentry byPath;
    struct Case {
        const char* name;
        std::function<void(const std::string& file, Result)> run;
        std::string target;
    } cases[] = {
        {"plain with ext and version",
         [&](const std::string& f, Result r) {
             CSDownLoad::download(s, f, d1, "/p", 2, 4, "v2", CSDownLoad::Progress(), r);
         },
         "/v0.1/download?dentryId=d1&ext=gif&session=s&size=2&version=v2"},
        {"plain by path without session",
         [&](const std::string& f, Result r) { CSDownLoad::download(std::nullopt, f, none, "/a b", 0, "", r); },
         "/v0.1/download?path=%2Fa%20b"},
        {"unknown ext sends an empty ext",
         [&](const std::string& f, Result r) { CSDownLoad::download(s, f, d1, none, 0, 9, "", r); },
         "/v0.1/download?dentryId=d1&ext=&session=s"},
        {"static resource carries the session in the path",
         [&](const std::string& f, Result r) { CSDownLoad::resource(std::string("abc"), f, "a/b.png", 0, "v", r); },
         "/v0.1/abc/static/a/b.png?version=v"},
        {"fail-over",
         [&](const std::string& f, Result r) {
             held_.push_back(CSDownLoad::failoverDownload(s, f, d1, none, 0, "", CSDownLoad::Progress(), r));
             held_.back()->start();
         },
         "/v0.1/download?dentryId=d1&session=s"},
        {"fail-over with identifier",
         [&](const std::string& f, Result r) {
             held_.push_back(CSDownLoad::failoverDownload(s, f, none, "/p", 1, "v", std::string("fid"), true,
                                                          CSDownLoad::Progress(), r));
         },
         "/v0.1/download?path=%2Fp&session=s&size=1&version=v"},
        {"https",
         [&](const std::string& f, Result r) {
             held_.push_back(CSDownLoad::downloadByHttps(s, f, d1, none, 0, "", std::string("fid2"), true,
                                                         CSDownLoad::Progress(), r));
         },
         "/v0.1/download?dentryId=d1&session=s"},
        {"detour file",
         [&](const std::string& f, Result r) {
             CSDownLoad::detourDownloadByHttps(s, d1, none, f, 0, true, "n m", 1, std::string("svc"), 99, 0,
                                               CSDownLoad::Progress(), r);
         },
         "/v0.1/download?attachment=1&dentryId=d1&direct=0&ext=png&name=n%20m&serviceName=svc&session=s"},
        {"detour resource",
         [&](const std::string& f, Result r) {
             CSDownLoad::detourDownloadResourceByHttps(s, none, "a/b.png", f, 0, false, "", CSDownLoad::kNoExt,
                                                       std::nullopt, 0, 1, CSDownLoad::Progress(), r);
         },
         "/v0.1/s/static/a/b.png?direct=1&path=a%2Fb.png&session=s"},
        {"entry plain download",
         [&](const std::string& f, Result r) { CSDentry::download(s, f, d1, none, std::int64_t{3}, r); },
         "/v0.1/download?dentryId=d1&session=s&size=3"},
        {"entry resource",
         [&](const std::string& f, Result r) { CSDentry::resource(s, f, std::string("x.png"), std::int64_t{0}, r); },
         "/v0.1/s/static/x.png"},
        {"entry file download",
         [&](const std::string& f, Result r) {
             CSDentry::downloadFile(d1, none, f, 2, false, "", CSDownLoad::kNoExt, s, std::nullopt, 7, 1,
                                    CSDentry::PlainProgress(), r);
         },
         "/v0.1/download?dentryId=d1&direct=1&session=s&size=2"},
        {"entry resource file download",
         [&](const std::string& f, Result r) {
             CSDentry::downloadResource("a/b.png", f, 3, true, "n", "svc", 0, s, "12", 0, CSDentry::PlainProgress(), r);
         },
         "/v0.1/s/static/a/b.png?attachment=1&direct=0&ext=jpg&fileSize=12&name=n&serviceName=svc&size=3"},
        {"entry fail-over",
         [&](const std::string& f, Result r) {
             held_.push_back(byPath.failoverDownload(s, f, "/p", 0, CSDentry::PlainProgress(), r));
         },
         "/v0.1/download?path=%2Fp&session=s"},
    };
    useHosts({server_.baseURL()});
    int n = 0;
    for (const auto& c : cases) {
        server_.clearRequests();
        const std::string file = local("f" + std::to_string(n++));
        Outcome outcome;
        c.run(file, outcome.block());
        ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30)) << c.name;
        plat::test::runPending();
        EXPECT_EQ(outcome.calls, 1) << c.name;
        EXPECT_TRUE(outcome.success) << c.name;
        auto request = server_.lastRequest();
        ASSERT_TRUE(request) << c.name;
        EXPECT_EQ(request->method, "GET") << c.name;
        EXPECT_EQ(request->target, c.target) << c.name;
        // The detour and file downloads blank "Authorization": no credential reaches the host.
        EXPECT_FALSE(request->hasHeader("Authorization") && !request->header("Authorization").empty()) << c.name;
        EXPECT_EQ(plat::FileManager::readTextFile(file).valueOr("?"), "payload") << c.name;
    }
    // Successes on the first host leave no record.
    EXPECT_TRUE(records_->records().empty());
}

TEST_F(DownLoadTest, RefusedArgumentsSendNothing) {
    const std::string none;
    std::vector<std::function<void(Result)>> calls = {
        [&](Result r) { CSDownLoad::download(std::nullopt, none, "d", none, 0, "", r); },
        [&](Result r) { CSDownLoad::download(std::nullopt, local("x"), none, none, 0, "", r); },
        [&](Result r) { CSDownLoad::resource(std::nullopt, local("x"), none, 0, "", r); },
        [&](Result r) {
            CSDownLoad::failoverDownload(std::nullopt, local("x"), none, none, 0, "", CSDownLoad::Progress(), r);
        },
        [&](Result r) {
            CSDownLoad::detourDownloadByHttps(std::nullopt, none, none, local("x"), 0, false, "", 0, std::nullopt, 0, 0,
                                              CSDownLoad::Progress(), r);
        },
        [&](Result r) { CSDentry::resource("", local("x"), false, "", "", 0, 0, std::nullopt, "", 0, nullptr, r); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        Outcome outcome;
        calls[i](outcome.block());
        EXPECT_EQ(outcome.calls, 1) << i;
        ASSERT_TRUE(outcome.error) << i;
        EXPECT_EQ(outcome.error->domain(), "ContentServiceErrorDomain");
        EXPECT_EQ(outcome.error->localizedDescription(), "参数错误！");
    }
    // Without a result block a refused call does nothing at all.
    CSDownLoad::download(std::nullopt, none, "d", none, 0, "", Result());
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(DownLoadTest, FailOverWalksRefusingFailingAndServingHosts) {
    const std::string refusing = "http://127.0.0.1:1";
    struct Case {
        const char* name;
        std::function<void(const std::string&, Result)> run;
    } cases[] = {
        {"fail-over",
         [](const std::string& f, Result r) {
             held_.push_back(CSDownLoad::failoverDownload(std::string("s"), f, "d1", "", 0, "", std::string("walk-1"),
                                                          true, CSDownLoad::Progress(), r));
         }},
        {"detour",
         [](const std::string& f, Result r) {
             CSDownLoad::detourDownloadByHttps(std::string("s"), "d1", "", f, 0, false, "", CSDownLoad::kNoExt,
                                               std::string("svc"), 0, 0, CSDownLoad::Progress(), r);
         }},
        {"entry",
         [](const std::string& f, Result r) {
             CSDentry entry;
             entry.dentryId = "d1";
             held_.push_back(entry.failoverDownload(std::string("s"), f, "", 0, CSDentry::PlainProgress(), r));
         }},
    };
    useHosts({refusing, failing_.baseURL(), server_.baseURL()});
    for (const auto& c : cases) {
        records_ = std::make_shared<cs_test::ReportLogger>();
        MUPLogging::addLogger(records_);
        failing_.clearRequests();
        server_.clearRequests();
        Outcome outcome;
        const std::string file = local(std::string(c.name) + ".bin");
        c.run(file, outcome.block());
        ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30)) << c.name;
        plat::test::runPending();
        EXPECT_TRUE(outcome.success) << c.name;
        EXPECT_EQ(outcome.calls, 1) << c.name;
        EXPECT_EQ(failing_.requestCount(), 1u) << c.name;
        EXPECT_EQ(server_.requestCount(), 1u) << c.name;
        EXPECT_EQ(plat::FileManager::readTextFile(file).valueOr("?"), "payload") << c.name;
        const auto records = records_->records();
        EXPECT_EQ(records.size(), 3u) << c.name;
        EXPECT_EQ(recordsWith("\"failed\""), 2u) << c.name;
        ASSERT_EQ(recordsWith("\"success\""), 1u) << c.name;
        // The success record names the hosts passed.
        EXPECT_NE(records.back().find("127.0.0.1:1"), std::string::npos) << c.name;
        MUPLogging::removeLogger(records_);
    }
}

TEST_F(DownLoadTest, HttpsTablesGiveAFailOverListAndTheWalkReachesTheSecondHost) {
    useHosts({"https://127.0.0.1:1", "https://127.0.0.1:2"});
    EXPECT_EQ(CSEnvironment::failoverHostsWithIndex(1, true), std::vector<std::string>{"127.0.0.1:1"});
    Outcome outcome;
    auto identity = CSDownLoad::failoverDownload(std::string("s"), local("tls.bin"), "d1", "", 0, "",
                                                 std::string("tls"), true, CSDownLoad::Progress(), outcome.block());
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
    plat::test::runPending();
    EXPECT_FALSE(outcome.success);
    const auto records = records_->records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].find("127.0.0.1:1"), std::string::npos);
    EXPECT_NE(records[1].find("127.0.0.1:2"), std::string::npos);
}

TEST_F(DownLoadTest, DirectModeRetriesTheFirstHostFourTimes) {
    useHosts({failing_.baseURL(), server_.baseURL()});
    Outcome outcome;
    CSDownLoad::detourDownloadByHttps(std::nullopt, "d1", "", local("direct.bin"), 0, false, "", CSDownLoad::kNoExt,
                                      std::nullopt, 0, 1, CSDownLoad::Progress(), outcome.block());
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
    plat::test::runPending();
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(failing_.requestCount(), CSDownloadWalk::kDirectAttempts);
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_EQ(recordsWith("\"failed\""), 4u);
}

TEST_F(DownLoadTest, FailOverIdentityWaitsForStartAndCancelEndsTheWalk) {
    useHosts({server_.baseURL(), failing_.baseURL()});
    auto gate = server_.makeGate();
    server_.onPattern("GET", "/v0\\.1/.*", Reply::bytes("payload").heldBy(gate));
    Outcome outcome;
    auto identity = CSDownLoad::failoverDownload(std::nullopt, local("held.bin"), "d1", "", 0, "",
                                                 CSDownLoad::Progress(), outcome.block());
    ASSERT_TRUE(identity);
    plat::test::runPending();
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_FALSE(identity->isExecuting());
    identity->start();
    ASSERT_TRUE(plat::test::runUntil([&] { return server_.requestCount() > 0; }, 30));
    identity->cancel();
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
    plat::test::runPending();
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(failing_.requestCount(), 0u);
    gate->release();
}

TEST_F(DownLoadTest, FileDownloadFetchesTheHostTableFirstWhenNoneIsStored) {
    const std::string self = "127.0.0.1:" + std::to_string(server_.port());
    server_.on(
        "GET", "/v0.1/hosts",
        Reply::json(R"({"data":{"hosts":{"download":{"public":[")" + self + R"("],"private":[")" + self + R"("]}}}})"));
    ASSERT_FALSE(CSEnvironment::hasDownloadHostTable());
    Outcome outcome;
    plat::test::offMain(
        [&] {
            CSDentry::downloadFile("d1", "", local("fetched.bin"), 0, false, "", CSDownLoad::kNoExt, std::nullopt,
                                   std::nullopt, 0, 0, CSDentry::PlainProgress(), outcome.block());
        },
        60);
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
    EXPECT_TRUE(outcome.success);
    EXPECT_TRUE(CSEnvironment::hasDownloadHostTable());
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/v0.1/hosts");
    EXPECT_EQ(requests[1].target, "/v0.1/download?dentryId=d1&direct=0");
}

}  // namespace

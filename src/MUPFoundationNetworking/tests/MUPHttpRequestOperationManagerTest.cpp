#include <gtest/gtest.h>

#include <thread>

#include "ManagerFixture.h"
#include "MUPFoundation/MUPI18nManager.h"
#include "plat/Bundle.h"
#include "support/RunLoopPump.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/MUPLogger.h"
#include "MUPFoundationProfiler/MUPSpdlogOutput.h"
#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "plat/FileManager.h"
#include "plat/Sandbox.h"
#include "support/TestHome.h"
#include "plat/NotificationCenter.h"
#include "plat/URLError.h"

namespace {

using mupnet::test::Callbacks;
using mupnet::test::ManagerTest;
using plat::Value;
using plat::test::Reply;

// Keeps the debug records the logging facade hands its outputs.
class DebugRecords : public MUPLogger {
public:
    static std::shared_ptr<DebugRecords> make() { return std::shared_ptr<DebugRecords>(new DebugRecords()); }
    void logMessage(const MUPLogMessage& m) override {
        if (m.flag() != MUPLogFlagDebug) return;
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.emplace_back(m.message());
    }
    std::string loggerName() const override { return "test.networking"; }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    DebugRecords() = default;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The logging facade started in a fresh home with the debug flag on.
class DebugLogScope {
public:
    DebugLogScope() {
        MUPSystemConsole::setHandler([](const std::string&) {});
        MUPLog::resetForTesting();
        MUPLog::load();
        MUPLogging::removeLogger(MUPConsoleLogger::sharedInstance());
        EXPECT_TRUE(plat::FileManager::writeFile(MUPLog::logPath(), R"({"log_level": 5})", {.atomic = false}).ok());
        MUPLog::parseLogLevel();
        MUPLogging::addLogger(records);
    }
    ~DebugLogScope() {
        MUPLog::resetForTesting();
        MUPSystemConsole::setHandler({});
    }
    std::vector<std::string> lines() {
        MUPLog::flush();
        return records->lines();
    }
    plat::test::TestHome home;
    std::shared_ptr<DebugRecords> records = DebugRecords::make();
};

TEST_F(ManagerTest, ConcurrentGetsOfOneURLShareOneRequest) {
    auto gate = server_.makeGate();
    server_.onSequence("GET", "/list", {Reply::json(R"({"n":1})").heldBy(gate), Reply::json(R"({"n":2})")});
    auto manager = MUPHttpRequestOperationManager::initWithBaseURL(server_.baseURL());
    std::vector<std::string> order;
    Callbacks starter{&order, "starter"}, joiner{&order, "joiner"};
    auto first = manager->GET("/list", Value(), starter.success(), starter.failure());
    ASSERT_TRUE(gate->waitForWaiters(1));
    auto second = manager->GET("/list", Value(), joiner.success(), joiner.failure());
    EXPECT_EQ(first, second) << "the joiner is served by the running operation";
    gate->release();
    ASSERT_TRUE(plat::test::runUntil([&] { return starter.done() && joiner.done(); }));
    EXPECT_EQ(server_.requestCount(), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"starter", "joiner"}));
    EXPECT_TRUE(starter.onMain && joiner.onMain);
    EXPECT_EQ(starter.operation, joiner.operation);
    EXPECT_EQ(starter.object, Value::dictionary({{"n", 1}}));
    EXPECT_EQ(joiner.object, starter.object);
    EXPECT_EQ(manager->runningCallerCount(), 0u);

    Callbacks later;
    manager->GET("/list", Value(), later.success(), later.failure());
    ASSERT_TRUE(plat::test::runUntil([&] { return later.done(); }));
    EXPECT_EQ(server_.requestCount(), 2u) << "after completion a new call sends again";
    EXPECT_EQ(later.object, Value::dictionary({{"n", 2}}));
}

TEST_F(ManagerTest, CancelledRequestCallsNobodyAndTheNextCallSendsAgain) {
    auto gate = server_.makeGate();
    server_.onSequence("GET", "/slow", {Reply::json("{}").heldBy(gate), Reply::json(R"({"again":true})")});
    auto manager = MUPHttpRequestOperationManager::initWithBaseURL(server_.baseURL());
    Callbacks starter, joiner;
    auto op = manager->GET("/slow", Value(), starter.success(), starter.failure());
    ASSERT_TRUE(gate->waitForWaiters(1));
    manager->GET("/slow", Value(), joiner.success(), joiner.failure());
    op->cancel();
    ASSERT_TRUE(plat::test::runUntil([&] { return op->isFinished(); }));
    Callbacks next;
    manager->GET("/slow", Value(), next.success(), next.failure());
    ASSERT_TRUE(plat::test::runUntil([&] { return next.done(); }));
    plat::test::runPending();
    EXPECT_FALSE(starter.done());
    EXPECT_FALSE(joiner.done());
    EXPECT_EQ(next.object, Value::dictionary({{"again", true}}));
    gate->release();
}

TEST_F(ManagerTest, WritesToOneURLAreEachSentWithTheirOwnAnswer) {
    auto gate = server_.makeGate();
    server_.on("POST", "/claims", [gate](const plat::test::RecordedRequest& r) {
        Reply reply = Reply::json(R"({"echo":)" + r.body + "}");
        if (r.body.find("first") != std::string::npos) reply.heldBy(gate);
        return reply;
    });
    server_.on("DELETE", "/claims", Reply::json(R"({"deleted":true})"));
    auto manager = MUPHttpRequestOperationManager::initWithBaseURL(server_.baseURL());
    Callbacks first, second, removal;
    manager->POST("/claims", Value::dictionary({{"name", "first"}}), first.success(), first.failure());
    ASSERT_TRUE(gate->waitForWaiters(1));
    manager->POST("/claims", Value::dictionary({{"name", "second"}}), second.success(), second.failure());
    manager->DELETE("/claims", Value(), removal.success(), removal.failure());
    ASSERT_TRUE(plat::test::runUntil([&] { return second.done() && removal.done(); }));
    gate->release();
    ASSERT_TRUE(plat::test::runUntil([&] { return first.done(); }));
    EXPECT_EQ(server_.requestsTo("/claims").size(), 3u);
    EXPECT_EQ(first.object, Value::dictionary({{"echo", Value::dictionary({{"name", "first"}})}}));
    EXPECT_EQ(second.object, Value::dictionary({{"echo", Value::dictionary({{"name", "second"}})}}));
    EXPECT_EQ(removal.object, Value::dictionary({{"deleted", true}}));
    EXPECT_NE(first.operation, second.operation);
}

TEST_F(ManagerTest, GetsWithDifferentAnswerKindsOrWithoutCallbacksDoNotJoin) {
    auto gate = server_.makeGate();
    server_.on("GET", "/file", Reply::json(R"({"f":1})").heldBy(gate));
    auto manager = MUPHttpRequestOperationManager::initWithBaseURL(server_.baseURL());
    Callbacks json, raw;
    auto running = manager->GET("/file", Value(), json.success(), json.failure());
    ASSERT_TRUE(gate->waitForWaiters(1));
    auto download = manager->DOWNLOAD("/file", Value(), nullptr, raw.success(), raw.failure());
    auto silent = manager->GET("/file", Value(), nullptr, nullptr);
    EXPECT_NE(download, running);
    EXPECT_NE(silent, running);
    ASSERT_TRUE(gate->waitForWaiters(2));  // width 2: the third waits in the queue
    gate->release();
    ASSERT_TRUE(plat::test::runUntil([&] { return json.done() && raw.done() && silent->isFinished(); }));
    EXPECT_EQ(server_.requestCount(), 3u);
    EXPECT_EQ(json.object, Value::dictionary({{"f", 1}}));
    EXPECT_EQ(raw.object, Value(plat::dataFromString(R"({"f":1})")));
}

TEST_F(ManagerTest, ARequestServesOnlyItsOwnCallers) {
    auto gate = server_.makeGate();
    server_.onSequence("GET", "/twice",
                       {Reply::json(R"({"for":"caller"})").heldBy(gate), Reply::json(R"({"for":"silent"})")});
    auto manager = MUPHttpRequestOperationManager::initWithBaseURL(server_.baseURL());
    Callbacks caller;
    manager->GET("/twice", Value(), caller.success(), caller.failure());
    ASSERT_TRUE(gate->waitForWaiters(1));
    auto silent = manager->GET("/twice", Value(), nullptr, nullptr);
    ASSERT_TRUE(plat::test::runUntil([&] { return silent->isFinished(); }));
    plat::test::runPending();
    EXPECT_FALSE(caller.done()) << "a finished request without callers leaves the running one's callers alone";
    gate->release();
    ASSERT_TRUE(plat::test::runUntil([&] { return caller.done(); }));
    EXPECT_EQ(caller.object, Value::dictionary({{"for", "caller"}}));
}

TEST_F(ManagerTest, SynchronousFormsBlockAndReportThroughTheOutArgument) {
    auto gate = server_.makeGate();
    server_.onSequence("GET", "/s", {Reply::json(R"({"async":1})").heldBy(gate), Reply::json(R"({"sync":1})")});
    server_.on("GET", "/missing", Reply::json(R"({"code":"NONE"})", 404));
    auto manager = MUPHttpRequestOperationManager::initWithBaseURL(server_.baseURL());
    Callbacks async;
    manager->GET("/s", Value(), async.success(), async.failure());
    ASSERT_TRUE(gate->waitForWaiters(1));
    std::shared_ptr<MUPHTTPRequestOperation> ok, missing;
    plat::Error okError, missingError;
    std::thread caller([&] {
        ok = manager->GETSynchronous("/s", Value(), &okError);
        missing = manager->GETSynchronous("/missing", Value(), &missingError);
    });
    caller.join();
    gate->release();
    ASSERT_TRUE(plat::test::runUntil([&] { return async.done(); }));
    ASSERT_TRUE(ok && ok->isFinished());
    EXPECT_TRUE(okError.domain().empty());
    EXPECT_EQ(ok->responseObject(), Value::dictionary({{"sync", 1}})) << "a synchronous call never joins";
    ASSERT_TRUE(missing && missing->isFinished());
    EXPECT_EQ(missingError.code(), plat::URLErrorBadServerResponse);
    EXPECT_EQ(missing->responseObject(), Value::dictionary({{"code", "NONE"}}));
    EXPECT_EQ(server_.requestsTo("/s").size(), 2u);
}

TEST_F(ManagerTest, UnauthorizedGoesToFailurePoolNotificationAndMaskedLog) {
    server_.on("GET", "/private", Reply::json(R"({"code":"AUTH"})", 401));
    struct Signer : MUPHTTPRequestHandleDelegate {
        std::atomic<int> errors{0};
        void HandleBeforeRequest(plat::URLRequest& r) override {
            r.setValueForHTTPHeaderField("MAC id=\"tok\",nonce=\"n\",mac=\"m\"", "Authorization");
        }
        std::optional<std::int64_t> handleError(const plat::Error& e, const plat::URLRequest&) override {
            ++errors;
            return 0;
        }
    };
    auto signer = std::make_shared<Signer>();
    MUPHTTPRequestHandlePool::sharedPool().addHandler(signer);

    DebugLogScope log;
    ASSERT_TRUE(MUPLog::maybeDynamicLogLevel() & MUPLogFlagDebug);
    std::mutex mutex;
    std::atomic<int> notified{0};
    std::atomic<bool> notifiedOnMain{false};
    std::string failingURL;
    auto token = plat::NotificationCenter::defaultCenter().addObserver(
        MUPHTTPRequestUnauthorizedNotification, nullptr, [&](const plat::Notification& n) {
            std::lock_guard<std::mutex> lock(mutex);
            failingURL = n.userInfo["NSErrorFailingURLKey"].asString();
            notifiedOnMain = plat::MainThread::isCurrent();
            ++notified;
        });

    auto manager = MUPHttpRequestOperationManager::initWithBaseURL(server_.baseURL());
    Callbacks a, b;
    manager->GET("/private?session=s3cr3t&page=1", Value(), a.success(), a.failure());
    manager->GET("/private?session=s3cr3t&page=1", Value(), b.success(), b.failure());
    ASSERT_TRUE(plat::test::runUntil([&] { return a.done() && b.done() && notified.load() > 0; }));
    plat::NotificationCenter::defaultCenter().removeObserver(token);
    auto lines = log.lines();

    EXPECT_EQ(a.failures, 1);
    EXPECT_EQ(b.failures, 1);
    EXPECT_EQ(a.error.code(), plat::URLErrorBadServerResponse);
    EXPECT_EQ(signer->errors.load(), 1);
    EXPECT_EQ(notified.load(), 1);
    EXPECT_FALSE(notifiedOnMain.load());
    EXPECT_EQ(failingURL, server_.url("/private?session=s3cr3t&page=1"));
    EXPECT_EQ(server_.lastRequest()->header("Authorization"), "MAC id=\"tok\",nonce=\"n\",mac=\"m\"");
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("GET '" + server_.url("/private?session=***&page=1") + "': "), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("Authorization = \"***\""), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("tok"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("s3cr3t"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" response:StatusCode(401) header("), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("string({\"code\":\"AUTH\"})"), std::string::npos) << lines[0];
}

TEST_F(ManagerTest, ErrorHandlerTurnsAnswersAround) {
    server_.on("GET", "/ok", Reply::json(R"({"fine":true})"));
    server_.on("GET", "/bad", Reply::json(R"({"bad":true})", 500));
    auto manager = MUPHttpRequestOperationManager::initWithBaseURL(server_.baseURL());
    manager->setErrorHandler([](const std::shared_ptr<MUPHTTPRequestOperation>& op,
                                const std::optional<plat::Error>& e) -> std::optional<plat::Error> {
        if (e) return std::nullopt;
        return plat::Error::make("test.domain", 7, "refused by the handler");
    });
    Callbacks ok, bad;
    manager->GET("/ok", Value(), ok.success(), ok.failure());
    manager->GET("/bad", Value(), bad.success(), bad.failure());
    ASSERT_TRUE(plat::test::runUntil([&] { return ok.done() && bad.done(); }));
    EXPECT_EQ(ok.failures, 1);
    EXPECT_EQ(ok.error.domain(), "test.domain");
    EXPECT_EQ(bad.successes, 1);
    EXPECT_EQ(bad.object, Value::dictionary({{"bad", true}}));
}

TEST_F(ManagerTest, HeadHeaderCallbackAndAddressing) {
    server_.on("HEAD", "/h", Reply::text("", 200).withHeader("X-Size", "12"));
    auto manager = MUPHttpRequestOperationManager::initWithBaseURL(server_.url("/api/"));
    std::shared_ptr<MUPHTTPRequestOperation> seen;
    bool failed = false;
    manager->HEAD(
        server_.url("/h"), Value(),
        [](const plat::HTTPHeaderFields& fields) {
            plat::HTTPHeaderFields out = fields;
            out["X-Extra"] = "1";
            out.erase("User-Agent");
            return out;
        },
        [&](const std::shared_ptr<MUPHTTPRequestOperation>& op) { seen = op; },
        [&](const std::shared_ptr<MUPHTTPRequestOperation>&, const plat::Error&) { failed = true; });
    ASSERT_TRUE(plat::test::runUntil([&] { return seen || failed; }));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->HTTPResponse()->valueForHTTPHeaderField("X-Size"), "12");
    auto request = server_.lastRequest();
    EXPECT_EQ(request->path, "/h") << "an absolute URL is used unchanged";
    EXPECT_EQ(request->header("X-Extra"), "1");
    EXPECT_FALSE(request->hasHeader("User-Agent"));
    EXPECT_FALSE(request->hasHeader("Cookie"));
    EXPECT_EQ(manager->absoluteURLString("users"), server_.url("/api/users"));
}

TEST_F(ManagerTest, DownloadReadsRawBytesWithProgress) {
    std::string content(90000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
    server_.on("GET", "/blob", Reply::bytes(content, "application/zip"));
    auto manager = MUPHttpRequestOperationManager::initWithBaseURL(server_.baseURL());
    Callbacks call;
    std::int64_t lastTotal = 0, expected = 0;
    manager->DOWNLOAD(
        "/blob", Value(),
        [&](std::uint64_t, std::int64_t total, std::int64_t exp) {
            lastTotal = total;
            expected = exp;
        },
        call.success(), call.failure());
    ASSERT_TRUE(plat::test::runUntil([&] { return call.done(); }));
    plat::test::runPending();
    ASSERT_EQ(call.successes, 1) << call.error.description();
    EXPECT_EQ(call.object, Value(plat::dataFromString(content)));
    EXPECT_EQ(lastTotal, 90000);
    EXPECT_EQ(expected, 90000);

    plat::Error error;
    std::shared_ptr<MUPHTTPRequestOperation> op;
    std::thread([&] { op = manager->DOWNLOADSynchronous("/blob", Value(), nullptr, &error); }).join();
    EXPECT_TRUE(error.domain().empty());
    EXPECT_EQ(op->responseObject(), Value(plat::dataFromString(content)));
}

TEST(MUPHttpRequestOperationManagerBasics, SecureBaseURL) {
    EXPECT_EQ(MUPHttpRequestOperationManager::init()->secureBaseURL(), std::nullopt);
    EXPECT_EQ(MUPHttpRequestOperationManager::initWithBaseURL("http://h.test:8080/api?x=1")->secureBaseURL(),
              "https://h.test:8080/api?x=1");
    EXPECT_EQ(MUPHttpRequestOperationManager::initWithBaseURL("https://h.test/")->secureBaseURL(), "https://h.test/");
    EXPECT_EQ(MUPHttpRequestOperationManager::initWithBaseURL("ftp://h.test/")->secureBaseURL(), "ftp://h.test/");
}

// The networking error texts ship in the application bundle's string tables
// and follow the in-app language; codes without an entry get the status text.
class NetworkingErrorTexts : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        plat::Bundle::setMainBundlePath(std::string(APP_SOURCE_DIR) + "/bundle");
        MUPI18nManager::resetSharedManagerForTesting();
        MUPI18nManager::sharedManager()->setSupportedLanguages({"zh-CN", "en"});
    }
    void TearDown() override {
        MUPI18nManager::resetSharedManagerForTesting();
        plat::Bundle::setMainBundlePath("");
    }
    void use(const char* code) {
        MUPI18nManager::sharedManager()->setLanguageType(MUPI18nManager::languageTypeWithCode(code));
        plat::test::runPending();
    }
};

TEST_F(NetworkingErrorTexts, EachCodeReadsInBothLanguages) {
    struct Row {
        long code;
        const char* english;
        const char* chinese;
    };
    const Row rows[] = {
        {-1, "An unknown network error occurred.", "发生未知网络错误"},
        {-1001, "The request timed out.", "请求超时"},
        {-1003, "The server could not be found.", "找不到服务器"},
        {-1004, "Could not connect to the server.", "无法连接到服务器"},
        {-1005, "The network connection was lost.", "网络连接已中断"},
        {-1006, "The server address could not be resolved.", "无法解析服务器地址"},
        {-1007, "The server redirected too many times.", "服务器重定向次数过多"},
        {-1008, "The requested resource is unavailable.", "请求的资源不可用"},
        {-1009, "The network is not connected.", "网络未连接"},
        {-1010, "The server redirected to a location that does not exist.", "服务器重定向到不存在的地址"},
        {-1011, "The server answered with an error.", "服务器响应异常"},
        {-1016, "The server's answer could not be read.", "无法解析服务器返回的数据"},
    };
    use("en");
    for (const auto& row : rows) EXPECT_EQ(MUPHTTPRequestOperation::localizedStringForCode(row.code), row.english);
    use("zh-CN");
    for (const auto& row : rows) EXPECT_EQ(MUPHTTPRequestOperation::localizedStringForCode(row.code), row.chinese);
    // Codes outside the table are HTTP status texts, in any language.
    EXPECT_EQ(MUPHTTPRequestOperation::localizedStringForCode(404), "not found");
    EXPECT_EQ(MUPHTTPRequestOperation::localizedStringForCode(-1002), "server error");
}

TEST(MUPHttpRequestOperationManagerBasics, CodesWithoutAStringTableAnswerTheirKey) {
    plat::Bundle::setMainBundlePath(testing::TempDir());
    EXPECT_EQ(MUPHTTPRequestOperation::localizedStringForCode(-1001), "MUPHTTPRequestOperationError_TimedOut");
    plat::Bundle::setMainBundlePath("");
}

}  // namespace

#include <gtest/gtest.h>

#include <thread>

#include "plat/HTTPRequestOperationManager.h"
#include "plat/MainThread.h"
#include "plat/URLError.h"
#include "support/RunLoopPump.h"
#include "support/TestServer.h"

namespace plat {
namespace {

using test::Reply;
using test::TestServer;

struct Calls {
    int successes = 0;
    int failures = 0;
    bool onMain = true;
    Value object;
    std::optional<Error> error;
    HTTPRequestOperation::Success success() {
        return [this](const std::shared_ptr<HTTPRequestOperation>&, const Value& v) {
            onMain = onMain && MainThread::isCurrent();
            object = v;
            ++successes;
        };
    }
    HTTPRequestOperation::Failure failure() {
        return [this](const std::shared_ptr<HTTPRequestOperation>&, const Error& e) {
            onMain = onMain && MainThread::isCurrent();
            error = e;
            ++failures;
        };
    }
    bool done() const { return successes + failures > 0; }
};

TEST(HTTPRequestOperationManagerTest, ResolvesAgainstTheBaseURLAndCallsBackOnMain) {
    TestServer server;
    server.on("GET", "/api/users", Reply::json(R"([{"id":1}])"));
    auto manager = HTTPRequestOperationManager::initWithBaseURL(server.url("/api/"));
    EXPECT_EQ(manager->absoluteURLString("users"), server.url("/api/users"));
    EXPECT_EQ(manager->absoluteURLString("http://other.test/x"), "http://other.test/x");
    Calls calls;
    auto op = manager->request("GET", "users", Value::dictionary({{"page", 2}}), calls.success(), calls.failure());
    ASSERT_TRUE(test::runUntil([&] { return calls.done(); }));
    EXPECT_EQ(calls.successes, 1);
    EXPECT_TRUE(calls.onMain);
    EXPECT_EQ(calls.object, Value::array({Value::dictionary({{"id", 1}})}));
    EXPECT_EQ(server.lastRequest()->target, "/api/users?page=2");
    EXPECT_TRUE(op->isFinished());
    EXPECT_EQ(op->HTTPResponse()->statusCode(), 200);
    EXPECT_EQ(op->responseString(), R"([{"id":1}])");
}

TEST(HTTPRequestOperationManagerTest, FailedStatusGoesToFailureWithTheBody) {
    TestServer server;
    server.on("GET", "/missing", Reply::json(R"({"code":"NOT_FOUND"})", 404));
    auto manager = HTTPRequestOperationManager::manager();
    Calls calls;
    auto op = manager->request("GET", server.url("/missing"), Value(), calls.success(), calls.failure());
    ASSERT_TRUE(test::runUntil([&] { return calls.done(); }));
    ASSERT_EQ(calls.failures, 1);
    EXPECT_EQ(calls.error->code(), URLErrorBadServerResponse);
    EXPECT_EQ(op->responseObject(), Value::dictionary({{"code", "NOT_FOUND"}}));
}

TEST(HTTPRequestOperationManagerTest, QueueWidthBoundsRequestsAtTheServer) {
    TestServer server;
    auto gate = server.makeGate();
    server.onPattern("GET", "/slow/.*", Reply::json("{}").heldBy(gate));
    auto manager = HTTPRequestOperationManager::manager();
    Calls calls[6];
    for (int i = 0; i < 6; ++i) {
        manager->request("GET", server.url("/slow/" + std::to_string(i)), Value(), calls[i].success(),
                         calls[i].failure());
    }
    ASSERT_TRUE(gate->waitForWaiters(2));
    for (int i = 0; i < 4; ++i) {
        gate->releaseOne();
        ASSERT_TRUE(gate->waitForWaiters(2));
    }
    gate->release();
    ASSERT_TRUE(test::runUntil([&] {
        for (auto& c : calls)
            if (!c.done()) return false;
        return true;
    }));
    EXPECT_EQ(server.maxInFlight(), 2u);
    EXPECT_EQ(server.requestCount(), 6u);
}

TEST(HTTPRequestOperationManagerTest, CancelledOperationFailsWithCancellation) {
    TestServer server;
    auto gate = server.makeGate();
    server.on("GET", "/held", Reply::json("{}").heldBy(gate));
    auto manager = HTTPRequestOperationManager::manager();
    Calls running, queued;
    auto first = manager->request("GET", server.url("/held"), Value(), running.success(), running.failure());
    manager->operationQueue()->setSuspended(true);
    auto second = manager->request("GET", server.url("/held"), Value(), queued.success(), queued.failure());
    ASSERT_TRUE(gate->waitForWaiters(1));
    first->cancel();
    second->cancel();
    manager->operationQueue()->setSuspended(false);
    ASSERT_TRUE(test::runUntil([&] { return running.done() && queued.done(); }));
    ASSERT_TRUE(running.error);
    EXPECT_TRUE(isURLCancellation(*running.error));
    ASSERT_TRUE(queued.error);
    EXPECT_TRUE(isURLCancellation(*queued.error));
    gate->release();
}

TEST(HTTPRequestOperationManagerTest, SecurityPolicyOnlyAddsTrust) {
    test::TestServerOptions options;
    options.tls = true;
    TestServer server(options);
    server.on("GET", "/secure", Reply::json(R"({"tls":true})"));
    auto manager = HTTPRequestOperationManager::manager();
    Calls untrusted;
    manager->request("GET", server.url("/secure"), Value(), untrusted.success(), untrusted.failure());
    ASSERT_TRUE(test::runUntil([&] { return untrusted.done(); }));
    ASSERT_TRUE(untrusted.error);
    EXPECT_NE(untrusted.error->code(), 0);

    auto policy = SecurityPolicy::defaultPolicy();
    policy->setAdditionalTrustedCAFile(server.certificateFile());
    manager->setSecurityPolicy(policy);
    Calls trusted;
    manager->request("GET", server.url("/secure"), Value(), trusted.success(), trusted.failure());
    ASSERT_TRUE(test::runUntil([&] { return trusted.done(); }));
    EXPECT_EQ(trusted.object, Value::dictionary({{"tls", true}}));
}

TEST(HTTPRequestOperationTest, StartsDirectlyOnTheCallingThread) {
    TestServer server;
    server.on("GET", "/sync", Reply::json(R"({"ok":1})"));
    server.redirect("/moved", "/sync", 302);
    server.redirect("/away", "ftp://127.0.0.1/x", 302);
    struct Case {
        const char* path;
        bool onCallingThread;
        long errorCode;
    };
    const Case cases[] = {{"/sync", false, 0},
                          {"/sync", true, 0},
                          {"/moved", true, 0},
                          {"/moved", false, 0},
                          {"/away", true, URLErrorUnsupportedURL}};
    for (const auto& c : cases) {
        std::optional<Error> error;
        Value object;
        bool finishedOnReturn = false;
        std::thread worker([&] {
            auto op = HTTPRequestOperation::initWithRequest(URLRequest(server.url(c.path)));
            op->setLoadsOnCallingThread(c.onCallingThread);
            op->start();
            finishedOnReturn = op->isFinished();
            op->waitUntilFinished();
            object = op->responseObject();
            error = op->error();
        });
        worker.join();
        if (c.onCallingThread) {
            EXPECT_TRUE(finishedOnReturn) << c.path;
        }
        EXPECT_EQ(error ? error->code() : 0, c.errorCode) << c.path;
        if (!c.errorCode) {
            EXPECT_EQ(object, Value(dataFromString(R"({"ok":1})"))) << c.path;
        }
    }
    // Calls from one thread reuse that thread's connection.
    server.clearRequests();
    std::thread([&] {
        for (int i = 0; i < 3; ++i) {
            auto op = HTTPRequestOperation::initWithRequest(URLRequest(server.url("/sync")));
            op->setLoadsOnCallingThread(true);
            op->start();
        }
    }).join();
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].connectionId, requests[2].connectionId);
}

TEST(HTTPRequestOperationTest, CallingThreadLoadCanBeCancelledFromAnotherThread) {
    TestServer server;
    auto gate = server.makeGate();
    server.on("GET", "/held", Reply::json("{}").heldBy(gate));
    auto op = HTTPRequestOperation::initWithRequest(URLRequest(server.url("/held")));
    op->setLoadsOnCallingThread(true);
    std::thread worker([&] { op->start(); });
    ASSERT_TRUE(gate->waitForWaiters(1));
    op->cancel();
    worker.join();
    EXPECT_TRUE(op->isFinished());
    ASSERT_TRUE(op->error());
    EXPECT_TRUE(isURLCancellation(*op->error()));
    gate->release();
}

TEST(HTTPRequestOperationTest, MultipartUploadProgressReachesTheTotal) {
    TestServer server;
    server.on("POST", "/upload", Reply::json(R"({"stored":true})"));
    auto manager = HTTPRequestOperationManager::manager();
    URLRequest request = manager->requestSerializer()->multipartFormRequestWithMethod(
        "POST", server.url("/upload"), Value::dictionary({{"kind", "photo"}}),
        [](MultipartFormData& form) {
            form.appendPartWithFileData(Data(150000, 7), "file", "a.bin", "application/octet-stream");
        },
        nullptr);
    std::int64_t expected = std::stoll(request.valueForHTTPHeaderField("Content-Length").value_or("0"));
    Calls calls;
    std::int64_t lastTotal = 0, lastExpected = 0;
    bool progressOnMain = true;
    auto op = manager->HTTPRequestOperationWithRequest(request, calls.success(), calls.failure());
    op->setUploadProgressBlock([&](std::uint64_t, std::int64_t total, std::int64_t exp) {
        progressOnMain = progressOnMain && MainThread::isCurrent();
        lastTotal = total;
        lastExpected = exp;
    });
    manager->operationQueue()->addOperation(op);
    ASSERT_TRUE(test::runUntil([&] { return calls.done(); }));
    test::runPending();
    EXPECT_EQ(calls.successes, 1);
    EXPECT_EQ(lastTotal, expected);
    EXPECT_EQ(lastExpected, expected);
    EXPECT_TRUE(progressOnMain);
    // The server takes multipart bodies apart itself; what arrived is told by the header.
    EXPECT_EQ(server.lastRequest()->header("Content-Length"), std::to_string(expected));
    EXPECT_EQ(server.lastRequest()->header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
}

}  // namespace
}  // namespace plat

#include <gtest/gtest.h>

#include "TransportRecorder.h"
#include "plat/CurlTransport.h"
#include "plat/URLError.h"
#include "support/TestServer.h"

namespace plat {
namespace {

using test::Reply;
using test::TestServer;
using test::TestServerOptions;
using test::TransportRecorder;

std::shared_ptr<TransportRecorder> load(URLRequest request) {
    auto recorder = std::make_shared<TransportRecorder>();
    CurlTransport::shared().start(std::move(request), recorder);
    EXPECT_TRUE(recorder->waitDone());
    return recorder;
}

TEST(CurlTransportTest, SendsMethodHeadersAndBodyAndReadsTheAnswer) {
    TestServer server;
    server.on("PUT", "/items/1", Reply::json(R"({"ok":true})", 201).withHeader("X-Answer", "yes"));
    URLRequest request(server.url("/items/1"));
    request.setHTTPMethod("PUT");
    request.setValueForHTTPHeaderField("text/plain", "Content-Type");
    request.setValueForHTTPHeaderField("abc", "X-Token");
    request.setHTTPBody(dataFromString("hello"));
    auto r = load(request);
    ASSERT_FALSE(r->error) << r->error->description();
    ASSERT_TRUE(r->response);
    EXPECT_EQ(r->response->statusCode(), 201);
    EXPECT_EQ(r->response->MIMEType(), "application/json");
    EXPECT_EQ(r->response->valueForHTTPHeaderField("x-answer"), "yes");
    EXPECT_EQ(r->body, R"({"ok":true})");
    auto seen = server.lastRequest();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->method, "PUT");
    EXPECT_EQ(seen->body, "hello");
    EXPECT_EQ(seen->header("X-Token"), "abc");
    EXPECT_FALSE(seen->hasHeader("Expect"));
    EXPECT_EQ(r->lastSent, 5);
}

TEST(CurlTransportTest, KeepsTheConnectionAliveAcrossRequests) {
    TestServer server;
    server.on("GET", "/a", Reply::text("a"));
    for (int i = 0; i < 5; ++i) load(URLRequest(server.url("/a")));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 5u);
    for (const auto& r : requests) EXPECT_EQ(r.connectionId, requests.front().connectionId);
}

TEST(CurlTransportTest, RefusesEverySchemeButHttpAndHttps) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "dict://127.0.0.1/"}) {
        auto r = load(URLRequest(url));
        ASSERT_TRUE(r->error) << url;
        EXPECT_EQ(r->error->domain(), kURLErrorDomain) << url;
        EXPECT_EQ(r->error->code(), URLErrorUnsupportedURL) << url;
        EXPECT_FALSE(r->response) << url;
    }
}

TEST(CurlTransportTest, DoesNotFollowRedirectsItself) {
    TestServer server;
    server.redirect("/old", "file:///etc/passwd", 302);
    auto r = load(URLRequest(server.url("/old")));
    ASSERT_FALSE(r->error);
    ASSERT_TRUE(r->response);
    EXPECT_EQ(r->response->statusCode(), 302);
    EXPECT_EQ(r->response->valueForHTTPHeaderField("Location"), "file:///etc/passwd");
}

TEST(CurlTransportTest, MapsTransportFailuresToURLErrors) {
    TestServer server;
    server.on("GET", "/drop", Reply::dropConnection());
    auto dropped = load(URLRequest(server.url("/drop")));
    ASSERT_TRUE(dropped->error);
    EXPECT_EQ(dropped->error->code(), URLErrorNetworkConnectionLost);

    std::string refusedURL;
    {
        TestServer gone;
        refusedURL = gone.url("/x");
    }
    auto refused = load(URLRequest(refusedURL));
    ASSERT_TRUE(refused->error);
    EXPECT_EQ(refused->error->code(), URLErrorCannotConnectToHost);
    EXPECT_EQ(refused->error->userInfo().get("NSErrorFailingURLKey"), Value(refusedURL));
}

TEST(CurlTransportTest, VerifiesTLSPeersAndTrustsAnAddedCA) {
    TestServerOptions options;
    options.tls = true;
    TestServer server(options);
    server.on("GET", "/secure", Reply::text("secret"));

    auto untrusted = load(URLRequest(server.url("/secure")));
    ASSERT_TRUE(untrusted->error);
    EXPECT_TRUE(untrusted->error->code() == URLErrorServerCertificateUntrusted ||
                untrusted->error->code() == URLErrorSecureConnectionFailed)
        << untrusted->error->description();

    CurlTransport::shared().setAdditionalTrustedCAFile(server.certificateFile());
    auto trusted = load(URLRequest(server.url("/secure")));
    CurlTransport::shared().setAdditionalTrustedCAFile("");
    ASSERT_FALSE(trusted->error) << trusted->error->description();
    EXPECT_EQ(trusted->body, "secret");
}

TEST(CurlTransportTest, DecodesCompressedAnswers) {
    TestServer server;
    server.on("GET", "/z", Reply::text("compressed text").gzipped());
    auto r = load(URLRequest(server.url("/z")));
    ASSERT_FALSE(r->error);
    EXPECT_EQ(r->body, "compressed text");
}

TEST(CurlTransportTest, SilentServerTimesOut) {
    TestServer server;
    auto gate = server.makeGate();
    server.on("GET", "/silent", Reply::text("late").heldBy(gate));
    URLRequest request(server.url("/silent"));
    request.setTimeoutInterval(1);
    auto r = load(request);
    gate->release();
    ASSERT_TRUE(r->error);
    EXPECT_EQ(r->error->code(), URLErrorTimedOut);
}

TEST(CurlTransportTest, CancelledTransferReportsNothing) {
    TestServer server;
    auto gate = server.makeGate();
    server.on("GET", "/held", Reply::text("late").heldBy(gate));
    auto recorder = std::make_shared<TransportRecorder>();
    auto id = CurlTransport::shared().start(URLRequest(server.url("/held")), recorder);
    ASSERT_TRUE(gate->waitForWaiters(1));
    CurlTransport::shared().cancel(id);
    // A later transfer on the same transport finishes; by then the cancel has been handled.
    server.on("GET", "/after", Reply::text("x"));
    load(URLRequest(server.url("/after")));
    gate->release();
    load(URLRequest(server.url("/after")));
    EXPECT_FALSE(recorder->done);
    EXPECT_TRUE(recorder->body.empty());
}

}  // namespace
}  // namespace plat

// The URL protocol interceptor over the platform's URL loading system: the
// pool hook, default header fields, one request per load, redirects handed
// back to the loading system, the cache-policy and canonical-form rules, the
// session demultiplexer and the synchronous session tasks.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "InterceptorFixture.h"
#include "MUPFoundationNetworking/MUPCacheStoragePolicy.h"
#include "MUPFoundationNetworking/MUPCanonicalRequest.h"
#include "MUPFoundationNetworking/MUPURLProtocol.h"
#include "MUPFoundationNetworking/NSURL+MUPFoundationNetworking.h"
#include "plat/RunLoop.h"
#include "plat/Semaphore.h"
#include "plat/URLError.h"

namespace {

using mupnet::test::InterceptorTest;
using plat::URLCacheStoragePolicy;

class AddingHandler final : public MUPHTTPRequestHandleDelegate {
public:
    void handleWillSendRequest(plat::URLRequest& request) override {
        ++calls;
        request.setValueForHTTPHeaderField(std::string("yes"), "X-Added");
    }
    std::atomic<int> calls{0};
};

class URLProtocolTest : public InterceptorTest {};

TEST_F(URLProtocolTest, InterceptedRequestCarriesHandlerAndDefaultHeadersAndIsSentOnce) {
    auto handler = std::make_shared<AddingHandler>();
    MUPHTTPRequestHandlePool::sharedPool().addHandler(handler);

    plat::Error error;
    std::shared_ptr<plat::URLResponse> response;
    auto body = load(plat::URLRequest(url("127.0.0.1")), &error, &response);
    ASSERT_TRUE(body) << error.description();
    EXPECT_EQ(plat::stringFromData(*body), "{\"ok\":true}");
    ASSERT_EQ(server_.requestCount(), 1u);
    auto seen = *server_.lastRequest();
    EXPECT_EQ(seen.header("X-Added"), "yes");
    EXPECT_EQ(seen.header("Accept-Language"), "en-us");
    EXPECT_EQ(seen.header("Accept"), "*/*");
    EXPECT_EQ(handler->calls.load(), 1);

    plat::URLRequest french(url("127.0.0.1"));
    french.setValueForHTTPHeaderField(std::string("fr"), "Accept-Language");
    ASSERT_TRUE(load(french));
    EXPECT_EQ(server_.lastRequest()->header("Accept-Language"), "fr");
    EXPECT_EQ(server_.requestCount(), 2u);
}

TEST_F(URLProtocolTest, TakesOverPlainHttpOnce) {
    struct {
        std::string url;
        bool handled;
        bool taken;
    } cases[] = {
        {"http://svc.test/a", false, true},  {"http://svc.test/a", true, false}, {"https://svc.test/a", false, false},
        {"HTTP://svc.test/a", false, false}, {"ftp://svc.test/a", false, false},
    };
    for (const auto& c : cases) {
        plat::URLRequest request(c.url);
        if (c.handled) request.setPropertyForKey(plat::Value(true), MUPURLProtocol::kHandledKey);
        EXPECT_EQ(MUPURLProtocol::canInitWithRequest(request), c.taken) << c.url << " handled=" << c.handled;
    }
}

TEST_F(URLProtocolTest, RedirectIsFollowedByTheLoadingSystem) {
    auto handler = std::make_shared<AddingHandler>();
    MUPHTTPRequestHandlePool::sharedPool().addHandler(handler);
    server_.redirect("/r", "/x", 302);

    plat::Error error;
    std::shared_ptr<plat::URLResponse> response;
    auto body = load(plat::URLRequest(url("127.0.0.1", "/r")), &error, &response);
    ASSERT_TRUE(body) << error.description();
    EXPECT_EQ(plat::stringFromData(*body), "{\"ok\":true}");
    auto http = std::dynamic_pointer_cast<plat::HTTPURLResponse>(response);
    ASSERT_TRUE(http);
    EXPECT_EQ(http->statusCode(), 200);
    ASSERT_EQ(server_.requestCount(), 2u);
    auto requests = server_.requests();
    EXPECT_EQ(requests[0].path, "/r");
    EXPECT_EQ(requests[1].path, "/x");
    // The new request went through the interceptor again.
    EXPECT_EQ(requests[1].header("X-Added"), "yes");
    EXPECT_EQ(handler->calls.load(), 2);
}

TEST_F(URLProtocolTest, CancelledLoadStopsTheSharedSessionTask) {
    auto gate = server_.makeGate();
    server_.on("GET", "/slow", plat::test::Reply::json("{}").heldBy(gate));
    plat::Semaphore done;
    std::optional<plat::Error> outcome;
    auto task = plat::URLSession::sharedSession()->dataTaskWithRequest(
        plat::URLRequest(url("127.0.0.1", "/slow")),
        [&](const plat::Data&, const std::shared_ptr<plat::URLResponse>&, const std::optional<plat::Error>& e) {
            outcome = e;
            done.signal();
        });
    task->resume();
    ASSERT_TRUE(server_.waitForRequests(1));
    task->cancel();
    done.wait();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(plat::isURLCancellation(*outcome));
    // The interceptor's own task of the shared session is cancelled and forgotten.
    auto& demux = MUPURLProtocol::sharedDemux();
    ASSERT_TRUE(plat::URLSession::loadingLoop().waitUntilIdle(10));
    demux->sessionDelegateQueue()->waitUntilAllOperationsAreFinished();
    ASSERT_TRUE(plat::URLSession::loadingLoop().waitUntilIdle(10));
    EXPECT_EQ(demux->taskInfoCount(), 0u);
    gate->release();
}

TEST(MUPCacheStoragePolicyTest, Table) {
    struct {
        const char* url;
        int status;
        const char* responseControl;  // nullptr: none
        const char* requestControl;
        URLCacheStoragePolicy expected;
    } cases[] = {
        {"https://h/a", 200, nullptr, nullptr, URLCacheStoragePolicy::AllowedInMemoryOnly},
        {"http://h/a", 200, nullptr, nullptr, URLCacheStoragePolicy::Allowed},
        {"http://h/a", 200, "private, No-Store", nullptr, URLCacheStoragePolicy::NotAllowed},
        {"http://h/a", 500, nullptr, nullptr, URLCacheStoragePolicy::NotAllowed},
        {"http://h/a", 404, nullptr, nullptr, URLCacheStoragePolicy::Allowed},
        {"http://h/a", 302, nullptr, nullptr, URLCacheStoragePolicy::NotAllowed},
        {"http://h/a", 410, nullptr, nullptr, URLCacheStoragePolicy::Allowed},
        {"http://h/a", 200, nullptr, "no-cache, no-store", URLCacheStoragePolicy::NotAllowed},
        {"http://h/a", 200, nullptr, "no-cache", URLCacheStoragePolicy::Allowed},
        {"HTTPS://h/a", 206, nullptr, "no-store", URLCacheStoragePolicy::AllowedInMemoryOnly},
    };
    for (const auto& c : cases) {
        plat::URLRequest request(c.url);
        if (c.requestControl) request.setValueForHTTPHeaderField(std::string(c.requestControl), "Cache-Control");
        plat::HTTPHeaderFields headers;
        if (c.responseControl) headers.emplace("Cache-Control", c.responseControl);
        plat::HTTPURLResponse response(c.url, c.status, "HTTP/1.1", headers);
        EXPECT_EQ(MUPCacheStoragePolicyForRequestAndResponse(request, response), c.expected)
            << c.url << " " << c.status;
    }
}

TEST(MUPCanonicalRequestTest, URLForms) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"HTTP://Example.COM/A?B=C", "http://example.com/A?B=C"}, {"http:/example.com/a", "http://example.com/a"},
        {"http:example.com/a", "http://example.com/a"},           {"http://example.com", "http://example.com/"},
        {"http://example.com?q=1", "http://example.com/?q=1"},    {"http://Ex.com:8080#F", "http://ex.com:8080/#F"},
        {"http://User:PW@Ex.com/", "http://User:PW@ex.com/"},     {"http:///path", "http://localhost/path"},
        {"https://[FE80::1]:443", "https://[fe80::1]:443/"},
    };
    for (const auto& c : cases) EXPECT_EQ(MUPCanonicalURLString(c.in), c.out) << c.in;
}

TEST(MUPCanonicalRequestTest, HeaderDefaultsAndOtherSchemes) {
    plat::URLRequest post("HTTP://Ex.com");
    post.setHTTPMethod("post");
    post.setHTTPBody(plat::dataFromString("a=1"));
    auto canonical = MUPCanonicalRequestForRequest(post);
    EXPECT_EQ(canonical.url(), "http://ex.com/");
    EXPECT_EQ(canonical.valueForHTTPHeaderField("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(canonical.valueForHTTPHeaderField("Accept"), "*/*");
    EXPECT_EQ(canonical.valueForHTTPHeaderField("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(canonical.valueForHTTPHeaderField("Accept-Language"), "en-us");

    plat::URLRequest json("http://ex.com/");
    json.setHTTPMethod("POST");
    json.setHTTPBody(plat::dataFromString("{}"));
    json.setValueForHTTPHeaderField(std::string("application/json"), "Content-Type");
    json.setValueForHTTPHeaderField(std::string("text/html"), "Accept");
    auto kept = MUPCanonicalRequestForRequest(json);
    EXPECT_EQ(kept.valueForHTTPHeaderField("Content-Type"), "application/json");
    EXPECT_EQ(kept.valueForHTTPHeaderField("Accept"), "text/html");

    plat::URLRequest emptyPost("http://ex.com/");
    emptyPost.setHTTPMethod("POST");
    EXPECT_FALSE(MUPCanonicalRequestForRequest(emptyPost).valueForHTTPHeaderField("Content-Type"));

    plat::URLRequest file("FILE:///Tmp/A");
    auto same = MUPCanonicalRequestForRequest(file);
    EXPECT_EQ(same.url(), "FILE:///Tmp/A");
    EXPECT_FALSE(same.valueForHTTPHeaderField("Accept"));
}

TEST(NSURLMUPFoundationNetworkingTest, ResourceHostAndURI) {
    struct {
        const char* url;
        const char* host;
        const char* uri;
    } cases[] = {
        {"http://h:8080/a?x=1", "h:8080", "/a?x=1"},
        {"http://h:8080", "h:8080", "/"},
        {"http://h/a#f", "h", "/a#f"},
        {"mailto:someone", "", ""},
    };
    for (const auto& c : cases) {
        auto url = plat::URL::URLWithString(c.url);
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(mupnet_resourceHost(*url), c.host) << c.url;
        EXPECT_EQ(mupnet_resourceURI(*url), c.uri) << c.url;
    }
}

TEST_F(URLProtocolTest, SynchronousTasks) {
    server_.on("POST", "/echo", [](const plat::test::RecordedRequest& r) { return plat::test::Reply::text(r.body); });
    // Unreachable: nothing listens on a port the server just gave up.
    int deadPort;
    {
        plat::test::TestServer gone;
        deadPort = gone.port();
    }
    plat::Error error;
    std::shared_ptr<plat::URLResponse> response;
    auto& session = *plat::URLSession::sharedSession();
    EXPECT_FALSE(mup_sendSynchronousDataTaskWithURL(session, "http://127.0.0.1:" + std::to_string(deadPort) + "/",
                                                    &response, &error));
    EXPECT_EQ(error.domain(), plat::kURLErrorDomain);

    plat::URLRequest post(url("127.0.0.1", "/echo"));
    post.setHTTPMethod("POST");
    auto echoed =
        mup_sendSynchronousUploadTaskWithRequest(session, post, plat::dataFromString("payload"), &response, nullptr);
    ASSERT_TRUE(echoed);
    EXPECT_EQ(plat::stringFromData(*echoed), "payload");
    plat::Error missing;
    EXPECT_FALSE(
        mup_sendSynchronousUploadTaskWithRequestFromFile(session, post, "/nonexistent/file", nullptr, &missing));
    EXPECT_FALSE(missing.domain().empty());

    auto location = mup_sendSynchronousDownloadTaskWithURL(session, url("127.0.0.1"), &response, nullptr);
    ASSERT_TRUE(location);
    EXPECT_FALSE(location->empty());
    EXPECT_EQ(std::dynamic_pointer_cast<plat::HTTPURLResponse>(response)->statusCode(), 200);
}

TEST(MUPNSURLSessionDemuxTest, EventsReachTheDelegateOnTheThreadThatMadeTheTask) {
    plat::test::TestServer server;
    server.on("GET", "/d", plat::test::Reply::text("demux"));
    auto demux = MUPNSURLSessionDemux::init();
    EXPECT_EQ(demux->session()->sessionDescription(), "MUPNSURLSessionDemux");
    EXPECT_EQ(demux->sessionDelegateQueue()->name(), "MUPNSURLSessionDemux");
    EXPECT_EQ(demux->sessionDelegateQueue()->maxConcurrentOperationCount(), 1);

    struct Recorder final : plat::URLSessionDelegate {
        std::thread::id owner;
        std::atomic<bool> allOnOwner{true};
        std::string body;
        plat::Semaphore done;
        void didReceiveData(plat::URLSession&, plat::URLSessionDataTask&, const plat::Data& data) override {
            allOnOwner = allOnOwner && std::this_thread::get_id() == owner;
            body += plat::stringFromData(data);
        }
        void didCompleteWithError(plat::URLSession&, plat::URLSessionTask&,
                                  const std::optional<plat::Error>&) override {
            allOnOwner = allOnOwner && std::this_thread::get_id() == owner;
            done.signal();
        }
    };
    auto recorder = std::make_shared<Recorder>();
    auto loop = plat::RunLoop::spawnThread("demux-owner");
    std::shared_ptr<plat::URLSessionDataTask> task;
    plat::Semaphore made;
    loop->perform([&] {
        recorder->owner = std::this_thread::get_id();
        task = demux->dataTaskWithRequest(plat::URLRequest(server.url("/d")), recorder, {});
        auto info = demux->taskInfoForTask(*task);
        EXPECT_EQ(info->modes(), std::vector<std::string>{"kCFRunLoopDefaultMode"});
        EXPECT_EQ(info->thread().get(), &plat::RunLoop::current());
        task->resume();
        made.signal();
    });
    made.wait();
    recorder->done.wait();
    EXPECT_EQ(recorder->body, "demux");
    EXPECT_TRUE(recorder->allOnOwner);
    EXPECT_EQ(demux->taskInfoCount(), 0u);
    loop->stop();
}

}  // namespace

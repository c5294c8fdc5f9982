#include "support/TestServer.h"

#include <array>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CurlClient.h"
#include "support/RunProgram.h"

namespace plat::test {
namespace {

using namespace std::chrono_literals;

std::string patternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

std::string gzipWithTool(const std::string& text) { return runProgram({"gzip", "-c"}, {.input = text}).output; }
std::string gunzipWithTool(const std::string& bytes) { return runProgram({"gzip", "-dc"}, {.input = bytes}).output; }

TEST(TestServerTest, RecordsEachRequestAsSent) {
    TestServer server;
    server.on("*", "/upload", Reply::text("stored", 201));
    CurlClient client;

    const std::string binary("a\0b\xff\r\nc", 7);
    auto first = client.fetch(server.url("/caf%C3%A9/items?tag=a%20b&x=1&x=2&plus=a+b&flag"),
                              {.headers = {{"X-Trace-Id", "t-1"}}});
    auto second =
        client.fetch(server.url("/upload"),
                     {.method = "POST", .headers = {{"Content-Type", "application/octet-stream"}}, .body = binary});
    EXPECT_EQ(first.status, 404);
    EXPECT_EQ(second.status, 201);
    EXPECT_EQ(second.body, "stored");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    const RecordedRequest& get = requests[0];
    EXPECT_EQ(get.index, 0u);
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.target, "/caf%C3%A9/items?tag=a%20b&x=1&x=2&plus=a+b&flag");
    EXPECT_EQ(get.path, "/caf\xC3\xA9/items");
    EXPECT_EQ(get.query, "tag=a%20b&x=1&x=2&plus=a+b&flag");
    EXPECT_EQ(get.version, "HTTP/1.1");
    using Items = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(get.queryItems(), (Items{{"tag", "a b"}, {"x", "1"}, {"x", "2"}, {"plus", "a b"}, {"flag", ""}}));
    EXPECT_EQ(get.queryValue("x"), "1");
    EXPECT_FALSE(get.queryValue("missing").has_value());
    EXPECT_EQ(get.header("x-trace-id"), "t-1");
    EXPECT_EQ(get.header("HOST"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_FALSE(get.hasHeader("REMOTE_ADDR")) << "headers the library adds are not recorded";
    EXPECT_TRUE(get.body.empty());

    const RecordedRequest& post = requests[1];
    EXPECT_EQ(post.index, 1u);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.body, binary);
    EXPECT_EQ(post.header("Content-Length"), "7");
    EXPECT_EQ(post.remoteAddress, "127.0.0.1");
    EXPECT_EQ(server.lastRequest()->path, "/upload");
    EXPECT_EQ(server.requestsTo("/upload").size(), 1u);

    server.clearRequests();
    client.fetch(server.url("/upload"));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].index, 0u);
}

TEST(TestServerTest, RoutesByMethodAndPathLatestFirst) {
    TestServer server;
    server.on("GET", "/a", Reply::text("first"));
    server.on("GET", "/a", Reply::text("second"));
    server.onPattern("*", "/users/[0-9]+", Reply::json(R"({"user":true})"));
    server.on("POST", "/only-post", Reply::text("posted"));
    server.on("GET", "/q?x=1", Reply::text("exact query"));
    server.on("PUT", "/echo",
              [](const RecordedRequest& request) { return Reply::text(request.method + ":" + request.body, 202); });

    struct Case {
        std::string method;
        std::string path;
        long status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"GET", "/a", 200, "second"},
        {"HEAD", "/a", 200, ""},
        {"DELETE", "/users/42", 200, R"({"user":true})"},
        {"GET", "/users/42/more", 404, "Not Found\n"},
        {"GET", "/users/x", 404, "Not Found\n"},
        {"GET", "/only-post", 404, "Not Found\n"},
        {"POST", "/only-post", 200, "posted"},
        {"GET", "/q?x=1", 200, "exact query"},
        {"GET", "/q?x=2", 404, "Not Found\n"},
        {"PUT", "/echo", 202, "PUT:payload"},
    };
    CurlClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.path);
        const auto fetched =
            client.fetch(server.url(c.path), {.method = c.method, .body = c.method == "PUT" ? "payload" : ""});
        ASSERT_EQ(fetched.code, CURLE_OK);
        EXPECT_EQ(fetched.status, c.status);
        EXPECT_EQ(fetched.body, c.body);
    }
    EXPECT_EQ(client.fetch(server.url("/a"), {.method = "HEAD"}).header("Content-Length"), "6");
    EXPECT_EQ(server.requestCount(), cases.size() + 1);

    server.removeAllRoutes();
    EXPECT_EQ(client.fetch(server.url("/a")).status, 404);
}

TEST(TestServerTest, SequenceAnswersInTurnThenRepeatsTheLast) {
    TestServer server;
    server.onSequence("GET", "/flaky", {Reply::text("busy", 503), Reply::text("ok")});
    CurlClient client;
    std::vector<long> statuses;
    for (int i = 0; i < 3; ++i) statuses.push_back(client.fetch(server.url("/flaky")).status);
    EXPECT_EQ(statuses, (std::vector<long>{503, 200, 200}));
}

TEST(TestServerTest, RequestsOfOneConnectionShareAnId) {
    TestServer server;
    server.on("GET", "/x", Reply::text("x"));
    CurlClient first;
    CurlClient second;
    for (int i = 0; i < 3; ++i) first.fetch(server.url("/x"));
    second.fetch(server.url("/x"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_NE(requests[0].connectionId, 0u);
    EXPECT_EQ(requests[1].connectionId, requests[0].connectionId);
    EXPECT_EQ(requests[2].connectionId, requests[0].connectionId);
    EXPECT_NE(requests[3].connectionId, requests[0].connectionId);
    EXPECT_EQ(server.connectionCount(), 2u);
}

struct RangeCase {
    std::string range;  // empty: no Range header
    long status;
    std::string contentRange;
    std::size_t first;  // expected body = content.substr(first, length)
    std::size_t length;
};

TEST(TestServerTest, ServesByteRanges) {
    const std::string content = patternBytes(1000);
    TestServer server;
    server.serve("/file.bin", Resource{.content = content});
    server.serve("/ignores-range", Resource{.content = content, .honourRange = false});

    const std::vector<RangeCase> cases = {
        {"", 200, "", 0, 1000},
        {"bytes=0-0", 206, "bytes 0-0/1000", 0, 1},
        {"bytes=10-19", 206, "bytes 10-19/1000", 10, 10},
        {"bytes=999-", 206, "bytes 999-999/1000", 999, 1},
        {"bytes=-100", 206, "bytes 900-999/1000", 900, 100},
        {"bytes=-5000", 206, "bytes 0-999/1000", 0, 1000},
        {"bytes=500-5000", 206, "bytes 500-999/1000", 500, 500},
        {"bytes=1000-", 416, "bytes */1000", 0, 0},
        {"bytes=-0", 416, "bytes */1000", 0, 0},
        {"bytes=0-1,5-6", 200, "", 0, 1000},
        // cpp-httplib itself answers a Range it finds malformed with 416.
        {"bytes=20-10", 416, "", 0, 0},
    };
    CurlClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        HeaderList headers;
        if (!c.range.empty()) headers.emplace_back("Range", c.range);
        const auto fetched = client.fetch(server.url("/file.bin"), {.headers = headers});
        ASSERT_EQ(fetched.code, CURLE_OK);
        EXPECT_EQ(fetched.status, c.status);
        EXPECT_EQ(fetched.header("Content-Range"), c.contentRange);
        EXPECT_EQ(fetched.body, content.substr(c.first, c.length));
        EXPECT_EQ(fetched.header("Content-Length"), std::to_string(c.length));
    }

    // A request the library answers itself is recorded right after its answer went out.
    ASSERT_TRUE(server.waitForRequests(cases.size())) << "requests the library answered are recorded too";
    EXPECT_EQ(server.lastRequest()->header("Range"), "bytes=20-10");

    const auto ignored = client.fetch(server.url("/ignores-range"), {.headers = {{"Range", "bytes=10-19"}}});
    EXPECT_EQ(ignored.status, 200);
    EXPECT_EQ(ignored.body, content);
    EXPECT_EQ(ignored.header("Content-Range"), "");

    const auto head = client.fetch(server.url("/file.bin"), {.method = "HEAD"});
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("Content-Length"), "1000");
    EXPECT_EQ(head.header("Accept-Ranges"), "bytes");
    EXPECT_TRUE(head.body.empty());
}

TEST(TestServerTest, ScriptedAnswerIsNeverSlicedOrCompressedByTheServer) {
    TestServer server;
    const std::string json = R"({"text":")" + std::string(2000, 'a') + R"("})";
    server.on("GET", "/data", Reply::json(json));
    CurlClient client;
    const auto fetched =
        client.fetch(server.url("/data"), {.headers = {{"Range", "bytes=0-9"}, {"Accept-Encoding", "gzip, br"}}});
    EXPECT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.header("Content-Encoding"), "");
    EXPECT_EQ(fetched.header("Content-Range"), "");
    EXPECT_EQ(fetched.body, json);
    EXPECT_EQ(server.lastRequest()->header("Accept-Encoding"), "gzip, br");
}

TEST(TestServerTest, ServesAFileAsItIsNow) {
    const auto path = std::filesystem::temp_directory_path() / ("test-server-file-" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << "version one";
    TestServer server;
    server.serve("/doc", Resource{.file = path.string(), .contentType = "text/plain"});
    CurlClient client;
    EXPECT_EQ(client.fetch(server.url("/doc")).body, "version one");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "version two!";
    const auto partial = client.fetch(server.url("/doc"), {.headers = {{"Range", "bytes=8-"}}});
    EXPECT_EQ(partial.body, "two!");
    EXPECT_EQ(partial.header("Content-Type"), "text/plain");
    std::filesystem::remove(path);
    EXPECT_EQ(client.fetch(server.url("/doc")).status, 404);
}

TEST(TestServerTest, CutDownloadResumesWithARange) {
    const std::size_t size = 5 * 1024 * 1024;
    const std::size_t cut = 2 * 1024 * 1024;
    const std::string content = patternBytes(size);
    TestServer server;
    server.serve("/big", Resource{.content = content, .cutAfter = cut, .cutAnswers = 1});

    CurlClient client;
    const auto first = client.fetch(server.url("/big"));
    EXPECT_EQ(first.code, CURLE_PARTIAL_FILE);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.header("Content-Length"), std::to_string(size));
    ASSERT_EQ(first.body.size(), cut);

    const auto rest =
        client.fetch(server.url("/big"), {.headers = {{"Range", "bytes=" + std::to_string(cut - 1) + "-"}}});
    ASSERT_EQ(rest.code, CURLE_OK);
    EXPECT_EQ(rest.status, 206);
    EXPECT_EQ(rest.header("Content-Range"),
              "bytes " + std::to_string(cut - 1) + "-" + std::to_string(size - 1) + "/" + std::to_string(size));
    EXPECT_EQ(first.body + rest.body.substr(1), content);
    EXPECT_EQ(server.requests()[1].header("Range"), "bytes=2097151-");
}

TEST(TestServerTest, StreamsPiecesChunkedOrUnderOneLength) {
    TestServer server;
    server.on("GET", "/chunked", Reply::text("").inPieces({"alpha,", "", "beta,", "gamma"}, true, 5ms));
    server.on("GET", "/sized", Reply::text("").inPieces({"one,", "two"}, false));
    CurlClient client;

    const auto chunked = client.fetch(server.url("/chunked"));
    EXPECT_EQ(chunked.code, CURLE_OK);
    EXPECT_EQ(chunked.header("Transfer-Encoding"), "chunked");
    EXPECT_EQ(chunked.body, "alpha,beta,gamma");

    const auto sized = client.fetch(server.url("/sized"));
    EXPECT_EQ(sized.header("Content-Length"), "7");
    EXPECT_EQ(sized.header("Transfer-Encoding"), "");
    EXPECT_EQ(sized.body, "one,two");
}

TEST(TestServerTest, GzipReplyIsReadableByGzip) {
    TestServer server;
    const std::string text = "compressible text " + std::string(500, 'z');
    server.on("GET", "/plain.gz", Reply::text(text).gzipped());
    server.on("GET", "/pieces.gz", Reply::text("").inPieces({text, text}, true).gzipped());
    CurlClient client;
    for (const auto& [path, expected] : {std::pair{"/plain.gz", text}, std::pair{"/pieces.gz", text + text}}) {
        SCOPED_TRACE(path);
        const auto fetched = client.fetch(server.url(path));
        EXPECT_EQ(fetched.header("Content-Encoding"), "gzip");
        EXPECT_LT(fetched.body.size(), expected.size());
        EXPECT_EQ(gunzipWithTool(fetched.body), expected);
    }
}

TEST(TestServerTest, GzipRequestBodyIsRecordedAsSent) {
    TestServer server;
    server.on("POST", "/events", Reply::empty(204));
    const std::string compressed = gzipWithTool(R"({"event":"open"})");
    ASSERT_FALSE(compressed.empty());
    CurlClient client;
    const auto fetched = client.fetch(server.url("/events"),
                                      {.method = "POST",
                                       .headers = {{"Content-Encoding", "gzip"}, {"Content-Type", "application/json"}},
                                       .body = compressed});
    EXPECT_EQ(fetched.status, 204);
    const auto recorded = server.lastRequest();
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->header("Content-Encoding"), "gzip");
    EXPECT_EQ(recorded->body, compressed);
    EXPECT_EQ(gunzipWithTool(recorded->body), R"({"event":"open"})");
}

// Counts finished client calls so a test can wait for some of them.
class Finished {
public:
    void add() {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    bool waitFor(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [&] { return count_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

TEST(TestServerTest, GateHoldsAnswersUntilReleased) {
    TestServer server;
    auto gate = server.makeGate();
    server.on("GET", "/held", Reply::text("done").heldBy(gate));
    Finished finished;
    auto fetchHeld = [&server, &finished] {
        auto fetched = CurlClient().fetch(server.url("/held"));
        finished.add();
        return fetched;
    };

    auto first = std::async(std::launch::async, fetchHeld);
    auto second = std::async(std::launch::async, fetchHeld);
    ASSERT_TRUE(gate->waitForWaiters(2));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(server.inFlight(), 2u);

    gate->releaseOne();
    ASSERT_TRUE(finished.waitFor(1));
    EXPECT_EQ(gate->waiting(), 1u) << "the other request stays held";
    EXPECT_EQ(gate->passed(), 1u);

    gate->release();
    EXPECT_EQ(first.get().body, "done");
    EXPECT_EQ(second.get().body, "done");
    EXPECT_EQ(server.maxInFlight(), 2u);
    // A later request passes an open gate at once.
    EXPECT_EQ(CurlClient().fetch(server.url("/held")).body, "done");
}

TEST(TestServerTest, CountsConcurrentRequestsAndKeepsEveryOne) {
    TestServer server;
    auto gate = server.makeGate();
    server.onPattern("GET", "/n/[0-9]+", Reply::text("n").heldBy(gate));
    constexpr int kThreads = 8;
    constexpr int kPerThread = 25;
    std::vector<std::future<int>> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.push_back(std::async(std::launch::async, [&server, t] {
            CurlClient client;
            int ok = 0;
            for (int i = 0; i < kPerThread; ++i) {
                ok += client.fetch(server.url("/n/" + std::to_string(t * kPerThread + i))).status == 200;
            }
            return ok;
        }));
    }
    ASSERT_TRUE(gate->waitForWaiters(kThreads));
    EXPECT_EQ(server.inFlight(), static_cast<std::size_t>(kThreads));
    gate->release();
    int ok = 0;
    for (auto& worker : workers) ok += worker.get();
    EXPECT_EQ(ok, kThreads * kPerThread);
    ASSERT_TRUE(server.waitForRequests(kThreads * kPerThread));

    std::set<std::size_t> indexes;
    std::set<std::string> paths;
    for (const auto& request : server.requests()) {
        indexes.insert(request.index);
        paths.insert(request.path);
    }
    EXPECT_EQ(indexes.size(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(*indexes.rbegin(), static_cast<std::size_t>(kThreads * kPerThread - 1));
    EXPECT_EQ(paths.size(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(server.maxInFlight(), static_cast<std::size_t>(kThreads));
    EXPECT_EQ(server.inFlight(), 0u);
    EXPECT_EQ(server.connectionCount(), static_cast<std::size_t>(kThreads));
}

TEST(TestServerTest, DroppedConnectionGetsNoAnswer) {
    TestServer server;
    server.on("GET", "/drop", Reply::dropConnection());
    server.on("GET", "/fine", Reply::text("fine"));
    CurlClient client;
    const auto dropped = client.fetch(server.url("/drop"));
    EXPECT_EQ(dropped.code, CURLE_GOT_NOTHING);
    EXPECT_EQ(dropped.status, 0);
    EXPECT_EQ(client.fetch(server.url("/fine")).body, "fine");
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST(TestServerTest, RedirectIsFollowedByTheClient) {
    TestServer server;
    server.redirect("/old", "/new", 301);
    server.on("GET", "/new", Reply::text("moved here"));
    CurlClient client;
    const auto plain = client.fetch(server.url("/old"));
    EXPECT_EQ(plain.status, 301);
    EXPECT_EQ(plain.header("Location"), "/new");
    const auto followed = client.fetch(server.url("/old"), {.followRedirects = true});
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, "moved here");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].path, "/new");
}

TEST(TestServerTest, DelayedAnswerArrives) {
    TestServer server;
    server.on("GET", "/slow", Reply::text("late").delayedBy(20ms));
    EXPECT_EQ(CurlClient().fetch(server.url("/slow")).body, "late");
}

TEST(TestServerTest, ShutdownEndsDelaysHoldsAndIdleConnections) {
    std::future<Fetched> delayed;
    std::future<Fetched> held;
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    {
        TestServer server({.keepAliveTimeout = std::chrono::hours(1)});
        server.on("GET", "/forever", Reply::text("never").delayedBy(std::chrono::hours(1)));
        server.on("GET", "/held", Reply::text("never").heldBy(server.makeGate()));
        server.on("GET", "/idle", Reply::text("idle"));
        const std::string base = server.baseURL();
        delayed = std::async(std::launch::async, [base] { return CurlClient().fetch(base + "/forever"); });
        held = std::async(std::launch::async, [base] { return CurlClient().fetch(base + "/held"); });

        // A kept-alive connection that sits idle after its answer.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const std::string request = "GET /idle HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        ASSERT_EQ(::send(socket, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
        std::string answer;
        char buffer[1024];
        while (answer.find("idle") == std::string::npos) {
            const ssize_t count = ::recv(socket, buffer, sizeof buffer, 0);
            ASSERT_GT(count, 0);
            answer.append(buffer, static_cast<std::size_t>(count));
        }
        ASSERT_TRUE(server.waitForRequests(3));
    }
    char byte = 0;
    EXPECT_EQ(::recv(socket, &byte, 1, 0), 0) << "the idle connection was closed";
    ::close(socket);
    EXPECT_NE(delayed.get().code, CURLE_OK);
    EXPECT_NE(held.get().code, CURLE_OK);
}

TEST(TestServerTest, TlsVariantIsTrustedThroughItsCertificate) {
    TestServer server({.tls = true});
    server.on("GET", "/secure", Reply::text("secret"));
    ASSERT_TRUE(server.isTLS());
    EXPECT_EQ(server.baseURL().rfind("https://127.0.0.1:", 0), 0u);
    EXPECT_NE(server.certificatePEM().find("BEGIN CERTIFICATE"), std::string::npos);

    CurlClient client;
    const auto trusted = client.fetch(server.url("/secure"), {.trustedCertificatePEM = server.certificatePEM()});
    ASSERT_EQ(trusted.code, CURLE_OK);
    EXPECT_EQ(trusted.body, "secret");
    EXPECT_EQ(server.lastRequest()->path, "/secure");

    const auto viaFile = runProgram({"curl", "-s", "--cacert", server.certificateFile(), server.url("/secure")}).output;
    EXPECT_EQ(viaFile, "secret");

    // Every server makes its own certificate: trusting another one is not enough.
    TestServer other({.tls = true});
    CurlClient stranger;
    EXPECT_EQ(stranger.fetch(server.url("/secure"), {.trustedCertificatePEM = other.certificatePEM()}).code,
              CURLE_PEER_FAILED_VERIFICATION);
}

}  // namespace
}  // namespace plat::test

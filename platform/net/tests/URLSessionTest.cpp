#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>

#include "plat/URLError.h"
#include "plat/URLProtocol.h"
#include "plat/URLSession.h"
#include "support/TestServer.h"

namespace plat {
namespace {

using test::Reply;
using test::TestServer;

struct Outcome {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    Data data;
    std::string location;
    std::string fileContent;
    std::shared_ptr<URLResponse> response;
    std::optional<Error> error;

    URLSessionTask::DataCompletion dataHandler() {
        return [this](const Data& d, const std::shared_ptr<URLResponse>& r, const std::optional<Error>& e) {
            std::lock_guard<std::mutex> lock(mutex);
            data = d;
            response = r;
            error = e;
            done = true;
            cv.notify_all();
        };
    }
    URLSessionTask::DownloadCompletion downloadHandler() {
        return [this](const std::string& path, const std::shared_ptr<URLResponse>& r, const std::optional<Error>& e) {
            std::lock_guard<std::mutex> lock(mutex);
            location = path;
            std::ifstream in(path, std::ios::binary);
            fileContent.assign(std::istreambuf_iterator<char>(in), {});
            response = r;
            error = e;
            done = true;
            cv.notify_all();
        };
    }
    bool wait() {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
    }
};

int statusOf(const std::shared_ptr<URLResponse>& r) {
    auto http = std::dynamic_pointer_cast<HTTPURLResponse>(r);
    return http ? http->statusCode() : 0;
}

TEST(URLSessionTest, DataTaskFollowsRedirectsWithinHttp) {
    TestServer server;
    server.redirect("/old", "/new", 301);
    server.on("GET", "/new", Reply::text("moved here"));
    Outcome out;
    auto task = URLSession::sharedSession()->dataTaskWithRequest(URLRequest(server.url("/old")), out.dataHandler());
    task->resume();
    ASSERT_TRUE(out.wait());
    ASSERT_FALSE(out.error);
    EXPECT_EQ(stringFromData(out.data), "moved here");
    EXPECT_EQ(statusOf(out.response), 200);
    EXPECT_EQ(task->currentRequest().url(), server.url("/new"));
    EXPECT_EQ(task->state(), URLSessionTask::State::Completed);
}

TEST(URLSessionTest, RedirectToAnotherSchemeIsRefused) {
    TestServer server;
    server.redirect("/evil", "file:///etc/passwd", 302);
    Outcome out;
    URLSession::sharedSession()->dataTaskWithRequest(URLRequest(server.url("/evil")), out.dataHandler())->resume();
    ASSERT_TRUE(out.wait());
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->code(), URLErrorUnsupportedURL);
    EXPECT_TRUE(out.data.empty());
}

TEST(URLSessionTest, EndlessRedirectsFail) {
    TestServer server;
    server.redirect("/loop", "/loop", 302);
    Outcome out;
    URLSession::sharedSession()->dataTaskWithRequest(URLRequest(server.url("/loop")), out.dataHandler())->resume();
    ASSERT_TRUE(out.wait());
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->code(), URLErrorHTTPTooManyRedirects);
}

TEST(URLSessionTest, CancelCompletesWithCancellationOnce) {
    TestServer server;
    auto gate = server.makeGate();
    server.on("GET", "/held", Reply::text("late").heldBy(gate));
    Outcome out;
    auto task = URLSession::sharedSession()->dataTaskWithRequest(URLRequest(server.url("/held")), out.dataHandler());
    task->resume();
    ASSERT_TRUE(gate->waitForWaiters(1));
    task->cancel();
    task->cancel();
    ASSERT_TRUE(out.wait());
    ASSERT_TRUE(out.error);
    EXPECT_TRUE(isURLCancellation(*out.error));
    gate->release();
}

TEST(URLSessionTest, DownloadTaskHandsOverATemporaryFile) {
    TestServer server;
    std::string content(50000, 'd');
    server.on("GET", "/file", Reply::bytes(content));
    Outcome out;
    URLSession::sharedSession()
        ->downloadTaskWithRequest(URLRequest(server.url("/file")), out.downloadHandler())
        ->resume();
    ASSERT_TRUE(out.wait());
    ASSERT_FALSE(out.error);
    EXPECT_EQ(out.fileContent, content);
    // The file belongs to the session: it is gone once the handler returned.
    URLSession::sharedSession()->delegateQueue()->sync([] {});
    EXPECT_FALSE(std::filesystem::exists(out.location));
}

TEST(URLSessionTest, UploadFromFileReportsProgress) {
    TestServer server;
    server.on("POST", "/up", Reply::text("got it"));
    auto path = std::filesystem::temp_directory_path() / ("upload-" + std::to_string(::getpid()) + ".bin");
    std::ofstream(path, std::ios::binary) << std::string(200000, 'u');

    struct Delegate : URLSessionDelegate {
        std::atomic<std::int64_t> lastTotal{0}, expected{0};
        void didSendBodyData(URLSession&, URLSessionTask&, std::int64_t, std::int64_t total,
                             std::int64_t exp) override {
            lastTotal = total;
            expected = exp;
        }
    };
    auto delegate = std::make_shared<Delegate>();
    auto session =
        URLSession::sessionWithConfiguration(URLSessionConfiguration::defaultSessionConfiguration(), delegate);
    URLRequest request(server.url("/up"));
    request.setHTTPMethod("POST");
    Outcome out;
    Error error;
    auto task = session->uploadTaskWithRequestFromFile(request, path.string(), out.dataHandler(), &error);
    ASSERT_TRUE(task);
    task->resume();
    ASSERT_TRUE(out.wait());
    ASSERT_FALSE(out.error);
    EXPECT_EQ(stringFromData(out.data), "got it") << statusOf(out.response);
    EXPECT_EQ(server.lastRequest()->body.size(), 200000u);
    // Progress events are queued before the completion on the same serial queue.
    session->delegateQueue()->sync([] {});
    EXPECT_EQ(delegate->lastTotal.load(), 200000);
    EXPECT_EQ(delegate->expected.load(), 200000);
    EXPECT_FALSE(session->uploadTaskWithRequestFromFile(request, "/no/such/file", nullptr, &error));
    std::filesystem::remove(path);
}

TEST(URLSessionTest, RegisteredProtocolHandlerTakesItsRequests) {
    class EchoProtocol : public URLProtocol {
    public:
        using URLProtocol::URLProtocol;
        void startLoading() override {
            auto c = client();
            auto response = std::make_shared<URLResponse>(request().url(), "text/plain", 4, "utf-8");
            c->protocolDidReceiveResponse(*this, response, URLCacheStoragePolicy::NotAllowed);
            const std::uint8_t bytes[] = {'e', 'c', 'h', 'o'};
            c->protocolDidLoadData(*this, bytes, 4);
            c->protocolDidFinishLoading(*this);
        }
        void stopLoading() override {}
    };
    URLProtocolClass echo;
    echo.name = "EchoProtocol";
    echo.canInitWithRequest = [](const URLRequest& r) { return r.scheme() == "echo"; };
    echo.make = [](URLRequest r, std::shared_ptr<URLProtocolClient> c) -> std::shared_ptr<URLProtocol> {
        return std::make_shared<EchoProtocol>(std::move(r), std::move(c));
    };
    ASSERT_TRUE(URLProtocolRegistry::registerClass(echo));
    Outcome out;
    URLSession::sharedSession()->dataTaskWithRequest(URLRequest("echo://anything"), out.dataHandler())->resume();
    ASSERT_TRUE(out.wait());
    URLProtocolRegistry::unregisterClass("EchoProtocol");
    ASSERT_FALSE(out.error);
    EXPECT_EQ(stringFromData(out.data), "echo");

    Outcome refused;
    URLSession::sharedSession()->dataTaskWithRequest(URLRequest("echo://anything"), refused.dataHandler())->resume();
    ASSERT_TRUE(refused.wait());
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code(), URLErrorUnsupportedURL);
}

}  // namespace
}  // namespace plat

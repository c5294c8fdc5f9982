#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "ContentServiceSDK/CSContentServiceManager.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSHTTPExchange.h"
#include "ContentServiceSDK/CSImageLoader.h"
#include "ContentServiceSDK/CSLog.h"
#include "ContentServiceSDK/tests/CSTestSupport.h"
#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "TDWDataLayer/TDWErrorConstants.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "plat/Bitmap.h"
#include "plat/DispatchQueue.h"
#include "plat/Json.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace {

using plat::Value;
using plat::test::Reply;

Value json(const std::string& text) { return plat::Json::parse(std::string_view(text)).value(); }

/// A 6 x 4 opaque red PNG.
std::string redPNG() {
    auto bitmap = std::make_shared<plat::Bitmap>(6, 4, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) bitmap->setPixel(x, y, plat::Bitmap::premultiply(255, 0, 0, 255));
    auto data = plat::Image::imageWithBitmap(bitmap)->pngData();
    return std::string(data->begin(), data->end());
}

struct LoadOutcome {
    std::shared_ptr<plat::Image> image;
    std::optional<plat::Error> error;
    CSImageCacheType cacheType = CSImageCacheType::None;
    std::string imageURL;
    int calls = 0;
};

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDWExtraErrorInfo::registerClass();
        savedHandlers_ = MUPHTTPRequestHandlePool::sharedPool().handlers();
        MUPHTTPRequestHandlePool::sharedPool().setHandlers({});
        cs_test::selectLoopbackEnvironment(host0_.baseURL());
        CSLog::resetForTesting();
        CSLog::initializeCSDynamicLogOutStream();
        CSImageLoaderManager::sharedManager()->resetForTesting();
        CSContentServiceManager::currentManager()->setSessionProvider(nullptr);
    }
    void TearDown() override {
        CSContentServiceManager::currentManager()->setSessionProvider(nullptr);
        CSImageLoaderManager::sharedManager()->resetForTesting();
        CSLog::resetForTesting();
        CSEnvironment::resetForTesting();
        MUPHTTPRequestHandlePool::sharedPool().setHandlers(savedHandlers_);
    }

    /// Installs a download host table of host 0 and host 1 for both lists.
    void installTwoHosts() {
        const std::string hosts = "[\"" + host0_.baseURL() + "\",\"" + host1_.baseURL() + "\"]";
        CSEnvironment::shareInstance()->setDownloadHosts(json("{\"public\":" + hosts + ",\"private\":" + hosts + "}"));
        ASSERT_TRUE(CSEnvironment::hasDownloadHostTable());
    }

    /// The records of the exception log, parsed.
    std::vector<Value> records() {
        MUPLogging::flush();
        std::vector<Value> out;
        if (!std::filesystem::exists(CSLog::logsDirectory())) return out;
        for (const auto& entry : std::filesystem::directory_iterator(CSLog::logsDirectory())) {
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                if (line.empty()) continue;
                EXPECT_EQ(line.back(), '|');
                EXPECT_EQ(line.find("SECRETSESSION"), std::string::npos) << line;
                out.push_back(json(line.substr(0, line.size() - 1)));
            }
        }
        return out;
    }
    static std::vector<std::string> statuses(const std::vector<Value>& list) {
        std::vector<std::string> out;
        for (const auto& record : list) out.push_back(record["status"].asString());
        return out;
    }

    LoadOutcome load(const std::string& url) {
        LoadOutcome outcome;
        CSImageLoader::sharedImageLoader()->loadImage(
            url, [&outcome](std::shared_ptr<plat::Image> image, std::optional<plat::Error> error, CSImageCacheType type,
                            bool, const std::string& imageURL) {
                outcome = {image, error, type, imageURL, outcome.calls + 1};
            });
        EXPECT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
        plat::test::runPending();
        return outcome;
    }

    LoadOutcome display(const std::string& url, const std::shared_ptr<plat::ImageView>& view) {
        LoadOutcome outcome;
        CSImageLoader::sharedImageLoader()->displayImage(
            url, view,
            [&outcome](std::shared_ptr<plat::Image> image, std::optional<plat::Error> error, CSImageCacheType type,
                       const std::string& imageURL) {
                outcome = {image, error, type, imageURL, outcome.calls + 1};
            });
        EXPECT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
        plat::test::runPending();
        return outcome;
    }

    /// A synchronous load on a global queue, the main loop turning meanwhile.
    LoadOutcome loadSync(const std::string& url, plat::Size size) {
        LoadOutcome outcome;
        std::atomic<bool> done{false};
        plat::DispatchQueue::global()->async([&] {
            plat::Error error;
            outcome.image = CSImageLoader::sharedImageLoader()->loadImageSync(url, size, &error);
            if (!outcome.image) outcome.error = error;
            outcome.calls = 1;
            done = true;
        });
        EXPECT_TRUE(plat::test::runUntil([&] { return done.load(); }, 30));
        return outcome;
    }

    plat::test::TestHome home_;
    plat::test::TestServer host0_;
    plat::test::TestServer host1_;
    std::vector<MUPHTTPRequestHandlePool::Handler> savedHandlers_;
};

TEST_F(ImageLoaderTest, FailsOverFromAFailingHostToTheNextOne) {
    installTwoHosts();
    host0_.on("GET", "/v0.1/download", Reply::text("boom", 500));
    host1_.on("GET", "/v0.1/download", Reply::bytes(redPNG(), "image/png"));
    const std::string url = host0_.url("/v0.1/download?dentryId=d1&size=80&session=SECRETSESSION");

    const LoadOutcome outcome = load(url);
    EXPECT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.image);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.image->pixelWidth(), 6);
    EXPECT_EQ(outcome.image->pixelHeight(), 4);
    EXPECT_EQ(outcome.imageURL, host1_.url("/v0.1/download?dentryId=d1&size=80&session=SECRETSESSION"));

    // The caller's address, host 0 of the list, then host 1, query unchanged.
    EXPECT_EQ(host0_.requestsTo("/v0.1/download").size(), 2u);
    const auto served = host1_.requestsTo("/v0.1/download");
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].query, "dentryId=d1&size=80&session=SECRETSESSION");

    const auto list = records();
    EXPECT_EQ(statuses(list), (std::vector<std::string>{"failed", "failed", "success"}));
    EXPECT_EQ(list[0]["failover_times"].asInt(), 0);
    EXPECT_EQ(list[2]["failover_times"].asInt(), 2);
    EXPECT_EQ(list[2]["session"].asString(), "***");
    EXPECT_TRUE(list[0]["error"].isString());
    EXPECT_TRUE(list[2]["error"].isNull());
}

TEST_F(ImageLoaderTest, EveryHostFailingEndsWithTheLastErrorAndTheFailoverHosts) {
    installTwoHosts();
    host0_.on("GET", "/v0.1/download", Reply::json(R"({"code":"CS/DENTRY_NOT_FOUND","message":"gone"})", 404));
    host1_.on("GET", "/v0.1/download", Reply::json(R"({"code":"CS/DENTRY_NOT_FOUND","message":"gone"})", 404));
    const LoadOutcome outcome = load(host0_.url("/v0.1/download?dentryId=d1&size=80"));

    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.image);
    ASSERT_TRUE(outcome.error);
    auto info =
        std::dynamic_pointer_cast<TDWExtraErrorInfo>(outcome.error->userInfo().get(TDWErrorResponseKey).asObject());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->code(), "CS/DENTRY_NOT_FOUND");
    EXPECT_EQ(host0_.requestsTo("/v0.1/download").size() + host1_.requestsTo("/v0.1/download").size(), 3u);

    const auto list = records();
    EXPECT_EQ(statuses(list), (std::vector<std::string>{"failed", "failed", "failed"}));
    EXPECT_TRUE(list[0]["failover_hosts"].isNull());
    EXPECT_TRUE(list[1]["failover_hosts"].isNull());
    const std::string strip = "http://";
    EXPECT_EQ(list[2]["failover_hosts"], Value(plat::Array{Value(host0_.baseURL().substr(strip.size())),
                                                           Value(host1_.baseURL().substr(strip.size()))}));
}

TEST_F(ImageLoaderTest, DirectAddressIsTriedFourTimesAtItselfByEveryEntryPoint) {
    installTwoHosts();
    host0_.on("GET", "/v0.1/download", Reply::text("boom", 500));
    host1_.on("GET", "/v0.1/download", Reply::bytes(redPNG(), "image/png"));
    const std::string url = host0_.url("/v0.1/download?direct=1&dentryId=d1&size=80");
    auto view = std::make_shared<plat::ImageView>();

    const std::vector<std::pair<const char*, std::function<LoadOutcome()>>> entryPoints = {
        {"load", [&] { return load(url); }},
        {"display", [&] { return display(url, view); }},
        {"sync",
         [&] {
             return loadSync(url, {10, 10});
         }},
    };
    std::size_t recordsBefore = 0;
    for (const auto& [name, run] : entryPoints) {
        host0_.clearRequests();
        const LoadOutcome outcome = run();
        EXPECT_EQ(outcome.calls, 1) << name;
        EXPECT_FALSE(outcome.image) << name;
        EXPECT_TRUE(outcome.error) << name;
        EXPECT_EQ(host0_.requestsTo("/v0.1/download").size(), CSImageLoader::kDirectAttempts) << name;
        for (const auto& request : host0_.requestsTo("/v0.1/download"))
            EXPECT_EQ(request.query, "direct=1&dentryId=d1&size=80");
        const auto list = records();
        ASSERT_EQ(list.size(), recordsBefore + 4) << name;
        for (std::size_t i = recordsBefore; i < list.size(); ++i) {
            EXPECT_EQ(list[i]["status"].asString(), "failed") << name;
            EXPECT_TRUE(list[i]["failover_hosts"].isNull()) << name;
        }
        recordsBefore = list.size();
    }
    EXPECT_TRUE(host1_.requestsTo("/v0.1/download").empty());
    EXPECT_FALSE(view->image());
}

TEST_F(ImageLoaderTest, SingleDownloadHostIsTriedOnceAfterTheCallersAddress) {
    // No table: the host list fetch finds none, so the environment keeps one host.
    host0_.on("GET", "/v0.1/hosts", Reply::json(R"({"code":"CS/NO_HOSTS"})", 404));
    host0_.on("GET", "/v0.1/download", Reply::text("boom", 503));
    const std::string url = host0_.url("/v0.1/download?dentryId=d1");

    const LoadOutcome async = load(url);
    EXPECT_TRUE(async.error);
    EXPECT_EQ(host0_.requestsTo("/v0.1/download").size(), 2u);
    host0_.clearRequests();
    const LoadOutcome sync = loadSync(url, {5, 5});
    EXPECT_TRUE(sync.error);
    EXPECT_EQ(host0_.requestsTo("/v0.1/download").size(), 2u);
    EXPECT_FALSE(CSEnvironment::hasDownloadHostTable());
    EXPECT_EQ(statuses(records()), (std::vector<std::string>{"failed", "failed", "failed", "failed"}));
}

TEST_F(ImageLoaderTest, LongHostListIsCutAtTheAttemptBound) {
    std::string hosts = "[";
    for (int i = 0; i < 40; ++i) hosts += std::string(i ? "," : "") + "\"" + host1_.baseURL() + "\"";
    hosts += "]";
    CSEnvironment::shareInstance()->setDownloadHosts(json("{\"public\":" + hosts + ",\"private\":" + hosts + "}"));
    ASSERT_TRUE(CSEnvironment::hasDownloadHostTable());
    host0_.on("GET", "/v0.1/download", Reply::text("boom", 500));
    host1_.on("GET", "/v0.1/download", Reply::text("boom", 500));
    EXPECT_TRUE(load(host0_.url("/v0.1/download?dentryId=d1")).error);
    EXPECT_EQ(host0_.requestsTo("/v0.1/download").size() + host1_.requestsTo("/v0.1/download").size(),
              CSImageLoader::kMaxAttempts);
    EXPECT_EQ(records().size(), CSImageLoader::kMaxAttempts);
}

TEST_F(ImageLoaderTest, HttpsImagesKeepTheCertificateCheck) {
    plat::test::TestServer tls(plat::test::TestServerOptions{.tls = true});
    tls.on("GET", "/v0.1/download", Reply::bytes(redPNG(), "image/png"));
    const auto result =
        CSImageLoaderManager::sharedManager()->downloadImageSync(tls.url("/v0.1/download?dentryId=d1"), 0);
    EXPECT_FALSE(result.image);
    ASSERT_TRUE(result.error);
    // Refused as an untrusted server certificate, never fetched without the check.
    EXPECT_EQ(result.error->domain(), "NSURLErrorDomain");
    EXPECT_EQ(result.error->code(), -1202);
    EXPECT_TRUE(tls.requestsTo("/v0.1/download").empty());
}

TEST_F(ImageLoaderTest, SynchronousLoadAnswersTheImageAtTheRequestedSize) {
    installTwoHosts();
    host0_.on("GET", "/v0.1/download", Reply::bytes(redPNG(), "image/png"));
    const LoadOutcome outcome = loadSync(host0_.url("/v0.1/download?dentryId=d1&size=80"), {30, 20});
    ASSERT_TRUE(outcome.image);
    EXPECT_EQ(outcome.image->size().width, 30);
    EXPECT_EQ(outcome.image->size().height, 20);
    EXPECT_EQ(CSImageLoaderManager::sharedManager()->downloadTimeout(), CSImageLoader::kSyncDownloadTimeout);
    // Success at the first attempt leaves no record.
    EXPECT_TRUE(records().empty());

    // A blocking load with no error out-parameter simply answers null.
    host0_.on("GET", "/v0.1/download", Reply::text("boom", 500));
    host1_.on("GET", "/v0.1/download", Reply::text("boom", 500));
    std::shared_ptr<plat::Image> none = std::make_shared<plat::Image>(nullptr, 1.0);
    std::atomic<bool> done{false};
    plat::DispatchQueue::global()->async([&] {
        none = CSImageLoader::sharedImageLoader()->loadImageSync(host0_.url("/v0.1/download?dentryId=d2"), {5, 5},
                                                                 nullptr);
        done = true;
    });
    ASSERT_TRUE(plat::test::runUntil([&] { return done.load(); }, 30));
    EXPECT_FALSE(none);
}

TEST_F(ImageLoaderTest, CacheKeepsImagesInMemoryAndOnDisk) {
    installTwoHosts();
    host0_.on("GET", "/v0.1/download", Reply::bytes(redPNG(), "image/png"));
    const std::string url = host0_.url("/v0.1/download?dentryId=d1&size=80&session=SECRETSESSION");
    auto loader = CSImageLoader::sharedImageLoader();

    EXPECT_EQ(load(url).cacheType, CSImageCacheType::None);
    EXPECT_EQ(load(url).cacheType, CSImageCacheType::Memory);
    EXPECT_EQ(host0_.requestsTo("/v0.1/download").size(), 1u);
    // File names never show the address (or its session).
    for (const auto& entry : std::filesystem::directory_iterator(CSImageCache::diskCacheDirectory()))
        EXPECT_EQ(entry.path().filename().string().find("SECRET"), std::string::npos);

    loader->removeFromMemeCache(url);
    ASSERT_TRUE(loader->getDiscCacheFile(url));
    EXPECT_EQ(loader->getDiscCacheFile(url)->pixelWidth(), 6);
    loader->removeFromMemeCache(url);
    EXPECT_EQ(load(url).cacheType, CSImageCacheType::Disk);

    loader->removeFromDiscCache(url);
    EXPECT_FALSE(loader->getDiscCacheFile(url));
    EXPECT_EQ(load(url).cacheType, CSImageCacheType::None);
    EXPECT_EQ(host0_.requestsTo("/v0.1/download").size(), 2u);

    // The view shows the final image.
    auto view = std::make_shared<plat::ImageView>();
    const LoadOutcome shown = display(url, view);
    EXPECT_EQ(view->image(), shown.image);
    EXPECT_TRUE(records().empty());
}

TEST_F(ImageLoaderTest, FailedAddressIsRefusedWithoutRetryOption) {
    host0_.on("GET", "/v0.1/download", Reply::text("boom", 500));
    auto manager = CSImageLoaderManager::sharedManager();
    const std::string url = host0_.url("/v0.1/download?dentryId=d9");
    EXPECT_TRUE(manager->downloadImageSync(url, 0).error);
    EXPECT_TRUE(manager->isFailedURL(url));
    const auto refused = manager->downloadImageSync(url, 0);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->domain(), CSImageLoaderErrorDomain);
    EXPECT_EQ(refused.error->code(), kCSImageErrorFailedBefore);
    EXPECT_EQ(host0_.requestsTo("/v0.1/download").size(), 1u);

    host0_.on("GET", "/v0.1/download", Reply::text("not an image"));
    const auto garbage = manager->downloadImageSync(url, kCSImageRetryFailed);
    ASSERT_TRUE(garbage.error);
    EXPECT_EQ(garbage.error->code(), kCSImageErrorNotAnImage);

    for (const char* bad : {"ftp://127.0.0.1/x.png", "file:///etc/passwd", "no address", ""}) {
        const auto result = manager->downloadImageSync(bad, kCSImageRetryFailed);
        ASSERT_TRUE(result.error) << bad;
        EXPECT_EQ(result.error->code(), kCSImageErrorBadURL) << bad;
    }
}

TEST_F(ImageLoaderTest, HostOfAnAddressAndTheHostTableFetch) {
    const std::string hosts = "[\"127.0.0.1:" + std::to_string(host1_.port()) + "\"]";
    host0_.on(
        "GET", "/v0.1/hosts",
        Reply::json("{\"data\":{\"hosts\":{\"download\":{\"public\":" + hosts + ",\"private\":" + hosts + "}}}}"));
    auto loader = CSImageLoader::sharedImageLoader();
    EXPECT_EQ(loader->getHostByUrl("http://a.example/x/download?dentryId=x&size=80", false, 0),
              host1_.baseURL() + "/v0.1/download?dentryId=x&size=80");
    EXPECT_EQ(host0_.requestsTo("/v0.1/hosts").size(), 1u);
    EXPECT_EQ(loader->getHostByUrl("http://a.example/x?dentryId=x", true, 1), std::nullopt);
    EXPECT_EQ(loader->getHostByUrl("http://a.example/x", false, 0), std::nullopt);
    EXPECT_EQ(host0_.requestsTo("/v0.1/hosts").size(), 1u);

    const std::vector<std::pair<std::string, bool>> directCases = {{"http://h/download?direct=1&size=80", true},
                                                                   {"http://h/download?size=80&direct=1", true},
                                                                   {"http://h/download?direct=0", false},
                                                                   {"http://h/download?size=80", false},
                                                                   {"http://h/download?direct=10", false}};
    for (const auto& [url, direct] : directCases) EXPECT_EQ(CSImageLoader::isDirectURL(url), direct) << url;
}

/// Issues sessions from a session peer over HTTP, as the user centre will.
class PeerSessionProvider : public CSSessionProvider {
public:
    explicit PeerSessionProvider(std::string url) : url_(std::move(url)) {}
    plat::Result<std::string> contentServiceSession() override {
        plat::URLRequest request(url_);
        request.setHTTPMethod("POST");
        CSHTTPResult answer = CSHTTPExchange::send(request);
        if (answer.error) return *answer.error;
        if (!answer.isSuccess() || !answer.body)
            return plat::Error::make("PeerSession", answer.statusCode(), "refused");
        auto body = plat::Json::parse(plat::stringFromData(*answer.body));
        if (!body.ok()) return body.error();
        return body.value()["session"].asString();
    }

private:
    std::string url_;
};

TEST_F(ImageLoaderTest, EntryImagesCarryTheProvidersSessionEncoded) {
    installTwoHosts();
    host0_.on("GET", "/v0.1/download", Reply::bytes(redPNG(), "image/png"));
    auto loader = CSImageLoader::sharedImageLoader();
    auto loadEntry = [&](const std::string& dentryId) {
        LoadOutcome outcome;
        loader->loadDentryImage(dentryId, 80,
                                [&outcome](std::shared_ptr<plat::Image> image, std::optional<plat::Error> error,
                                           CSImageCacheType type, bool, const std::string& imageURL) {
                                    outcome = {image, error, type, imageURL, outcome.calls + 1};
                                });
        EXPECT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
        return outcome;
    };

    EXPECT_TRUE(loadEntry("d1").error);  // no provider installed
    EXPECT_TRUE(host0_.requestsTo("/v0.1/download").empty());

    host1_.on("POST", "/sessions", Reply::json(R"({"session":"SECRETSESSION a&b=c"})"));
    CSContentServiceManager::currentManager()->setSessionProvider(
        std::make_shared<PeerSessionProvider>(host1_.url("/sessions")));
    const LoadOutcome outcome = loadEntry("d1");
    ASSERT_TRUE(outcome.image);
    const auto served = host0_.requestsTo("/v0.1/download");
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].queryValue("dentryId"), "d1");
    EXPECT_EQ(served[0].queryValue("size"), "80");
    EXPECT_EQ(served[0].queryValue("session"), "SECRETSESSION a&b=c");
    EXPECT_FALSE(served[0].queryValue("b"));

    host1_.on("POST", "/sessions", Reply::json(R"({"code":"UC/NOT_SIGNED_IN"})", 401));
    loader->removeFromDiscCache(outcome.imageURL);
    EXPECT_TRUE(loadEntry("d1").error);
    EXPECT_TRUE(loadEntry("").error);
    EXPECT_EQ(host0_.requestsTo("/v0.1/download").size(), 1u);
}

}  // namespace

// The image downloader against the loopback server: cache levels, the
// failed-address list, refresh, joined requests, views re-used for another
// address, answers that are no image, progress and cancel.

#include <gtest/gtest.h>

#include <atomic>

#include "plat/Bitmap.h"
#include "plat/Button.h"
#include "plat/DispatchQueue.h"
#include "plat/ImageView.h"
#include "plat/MainThread.h"
#include "plat/NotificationCenter.h"
#include "plat/NotificationNames.h"
#include "plat/WebImageManager.h"
#include "plat/WebImageViews.h"
#include "support/Gate.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace {

using plat::test::Reply;

/// A w x h opaque PNG of one colour.
std::string png(int w, int h, std::uint8_t red) {
    auto bitmap = std::make_shared<plat::Bitmap>(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap->setPixel(x, y, plat::Bitmap::premultiply(red, 0, 0, 255));
    auto data = plat::Image::imageWithBitmap(bitmap)->pngData();
    return std::string(data->begin(), data->end());
}

struct Outcome {
    plat::WebImageResult result;
    int calls = 0;
    bool onMain = false;
};

class WebImageTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override { manager_->resetForTesting(); }
    void TearDown() override {
        plat::WebImageManager::cancelAll();
        plat::test::runPending();
        manager_->resetForTesting();
    }
    Outcome load(const std::string& url, std::uint64_t options = 0) {
        Outcome outcome;
        manager_->loadImageWithURL(url, options, {},
                                   [&outcome](const plat::WebImageResult& result, bool finished, const std::string&) {
                                       if (!finished) return;
                                       outcome.result = result;
                                       outcome.onMain = plat::isMainThread();
                                       ++outcome.calls;
                                   });
        EXPECT_TRUE(plat::test::runUntil([&] { return outcome.calls > 0; }, 30));
        plat::test::runPending();
        return outcome;
    }
    size_t requests(const std::string& path) const { return server_.requestsTo(path).size(); }

    std::shared_ptr<plat::WebImageManager> manager_ = plat::WebImageManager::sharedManager();
    plat::test::TestServer server_;
};

TEST_F(WebImageTest, AnImageComesOnceThenFromMemoryThenFromDisk) {
    server_.on("GET", "/a.png", Reply::bytes(png(6, 4, 200), "image/png"));
    const std::string url = server_.url("/a.png?session=SECRET");

    const Outcome first = load(url);
    ASSERT_TRUE(first.result.image) << (first.result.error ? first.result.error->localizedDescription() : "");
    EXPECT_EQ(first.result.cacheType, plat::ImageCacheType::None);
    EXPECT_EQ(first.result.image->pixelWidth(), 6);
    EXPECT_TRUE(first.onMain);

    EXPECT_EQ(load(url).result.cacheType, plat::ImageCacheType::Memory);
    manager_->imageCache().clearMemory();
    const Outcome fromDisk = load(url);
    EXPECT_EQ(fromDisk.result.cacheType, plat::ImageCacheType::Disk);
    EXPECT_EQ(fromDisk.result.image->pixelHeight(), 4);
    EXPECT_EQ(requests("/a.png"), 1u);

    // The disk file is named by the key's digest: no part of the address shows.
    EXPECT_EQ(plat::ImageCache::diskCachePath(url).find("SECRET"), std::string::npos);
    EXPECT_TRUE(manager_->imageCache().diskImageExists(url));

    // Refresh-cached fetches again.
    EXPECT_EQ(load(url, plat::WebImageOptions::RefreshCached).result.cacheType, plat::ImageCacheType::None);
    EXPECT_EQ(requests("/a.png"), 2u);

    // Memory only: nothing on disk.
    server_.on("GET", "/m.png", Reply::bytes(png(2, 2, 10), "image/png"));
    ASSERT_TRUE(load(server_.url("/m.png"), plat::WebImageOptions::CacheMemoryOnly).result.image);
    EXPECT_FALSE(manager_->imageCache().diskImageExists(server_.url("/m.png")));
}

TEST_F(WebImageTest, AFailedAddressIsRefusedUntilRetryFailedIsGiven) {
    server_.on("GET", "/broken.png", Reply::text("gone", 404));
    const std::string url = server_.url("/broken.png");
    const Outcome failed = load(url);
    ASSERT_TRUE(failed.result.error);
    EXPECT_FALSE(failed.result.image);
    EXPECT_TRUE(manager_->isFailedURL(url));

    const Outcome refused = load(url);
    ASSERT_TRUE(refused.result.error);
    EXPECT_EQ(refused.result.error->domain(), plat::WebImageErrorDomain);
    EXPECT_EQ(refused.result.error->code(), plat::kWebImageErrorFailedBefore);
    EXPECT_EQ(requests("/broken.png"), 1u);

    server_.on("GET", "/broken.png", Reply::bytes(png(3, 3, 50), "image/png"));
    const Outcome retried = load(url, plat::WebImageOptions::RetryFailed);
    EXPECT_TRUE(retried.result.image);
    EXPECT_EQ(requests("/broken.png"), 2u);
    EXPECT_FALSE(manager_->isFailedURL(url));  // a success forgets the failure
}

TEST_F(WebImageTest, AnswersThatAreNoImageAndAddressesThatAreNotWebAddressesFail) {
    server_.on("GET", "/text", Reply::text("<html>not a picture</html>"));
    const Outcome garbage = load(server_.url("/text"));
    ASSERT_TRUE(garbage.result.error);
    EXPECT_EQ(garbage.result.error->code(), plat::kWebImageErrorNotAnImage);
    EXPECT_FALSE(garbage.result.image);

    // A PNG cut short is no image either.
    std::string cut = png(40, 40, 90);
    cut.resize(cut.size() / 2);
    server_.on("GET", "/cut.png", Reply::bytes(cut, "image/png"));
    EXPECT_EQ(load(server_.url("/cut.png")).result.error->code(), plat::kWebImageErrorNotAnImage);

    for (const char* bad : {"ftp://127.0.0.1/x.png", "file:///etc/passwd", "no address", ""}) {
        const Outcome outcome = load(bad, plat::WebImageOptions::RetryFailed);
        ASSERT_TRUE(outcome.result.error) << bad;
        EXPECT_EQ(outcome.result.error->code(), plat::kWebImageErrorBadURL) << bad;
    }
    EXPECT_EQ(server_.requestCount(), 2u);
}

TEST_F(WebImageTest, TwoImageViewsOfOneAddressMakeOneRequest) {
    auto gate = server_.makeGate();
    server_.on("GET", "/shared.png", Reply::bytes(png(5, 5, 120), "image/png").heldBy(gate));
    const std::string url = server_.url("/shared.png");
    auto one = std::make_shared<plat::ImageView>();
    auto two = std::make_shared<plat::ImageView>();
    int done = 0;
    auto count = [&](const std::shared_ptr<plat::Image>&, const std::optional<plat::Error>&, plat::ImageCacheType,
                     const std::string&) { ++done; };
    plat::setImageWithURL(*one, url, nullptr, 0, {}, count);
    plat::setImageWithURL(*two, url, nullptr, 0, {}, count);
    ASSERT_TRUE(gate->waitForWaiters(1));
    gate->release();
    ASSERT_TRUE(plat::test::runUntil([&] { return done == 2; }, 30));
    EXPECT_EQ(requests("/shared.png"), 1u);
    ASSERT_TRUE(one->image());
    EXPECT_EQ(one->image(), two->image());
    EXPECT_EQ(plat::imageURLOf(*one), url);
}

TEST_F(WebImageTest, AViewReusedForAnotherAddressNeverShowsTheEarlierPicture) {
    auto gate = server_.makeGate();
    server_.on("GET", "/old.png", Reply::bytes(png(7, 7, 10), "image/png").heldBy(gate));
    server_.on("GET", "/new.png", Reply::bytes(png(9, 9, 250), "image/png"));
    auto view = std::make_shared<plat::ImageView>();
    auto placeholder = plat::Image::imageWithData(plat::dataFromString(png(1, 1, 0)));
    std::vector<int> shown;  // the widths the view showed, in order
    const int token = view->addObserver(
        "image", [&](const plat::Value&) { shown.push_back(view->image() ? view->image()->pixelWidth() : 0); });
    int oldCalls = 0, newCalls = 0;
    plat::setImageWithURL(*view, server_.url("/old.png"), placeholder, 0, {},
                          [&](auto&, auto&, auto, auto&) { ++oldCalls; });
    ASSERT_TRUE(gate->waitForWaiters(1));
    plat::setImageWithURL(*view, server_.url("/new.png"), placeholder, 0, {},
                          [&](auto&, auto&, auto, auto&) { ++newCalls; });
    ASSERT_TRUE(plat::test::runUntil([&] { return newCalls == 1; }, 30));
    gate->release();
    // The old download was cancelled (its caller was the only one): nothing more arrives.
    plat::test::runUntil([&] { return server_.requestsTo("/old.png").size() == 1; }, 30);
    for (int i = 0; i < 20; ++i) plat::test::runPending();
    view->removeObserver(token);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixelWidth(), 9);
    EXPECT_EQ(oldCalls, 0);
    for (int width : shown) EXPECT_NE(width, 7);
}

TEST_F(WebImageTest, ButtonsLoadPerStateAndCancelledLoadsStaySilent) {
    server_.on("GET", "/icon.png", Reply::bytes(png(4, 4, 70), "image/png"));
    auto button = std::make_shared<plat::Button>();
    int done = 0;
    plat::setImageWithURL(*button, server_.url("/icon.png"), plat::ControlState::Normal, nullptr, 0,
                          [&](auto&, auto&, auto, auto&) { ++done; });
    plat::setBackgroundImageWithURL(*button, server_.url("/icon.png"), plat::ControlState::Highlighted, nullptr, 0,
                                    [&](auto&, auto&, auto, auto&) { ++done; });
    ASSERT_TRUE(plat::test::runUntil([&] { return done == 2; }, 30));
    EXPECT_TRUE(button->imageForState(plat::ControlState::Normal));
    EXPECT_TRUE(button->backgroundImageForState(plat::ControlState::Highlighted));

    auto gate = server_.makeGate();
    server_.on("GET", "/slow.png", Reply::bytes(png(4, 4, 70), "image/png").heldBy(gate));
    bool called = false;
    auto operation = manager_->loadImageWithURL(
        server_.url("/slow.png"), 0, {}, [&](const plat::WebImageResult&, bool, const std::string&) { called = true; });
    ASSERT_TRUE(gate->waitForWaiters(1));
    operation->cancel();
    EXPECT_TRUE(operation->isCancelled());
    gate->release();
    for (int i = 0; i < 20; ++i) plat::test::runPending();
    EXPECT_FALSE(called);
    EXPECT_FALSE(manager_->isFailedURL(server_.url("/slow.png")));  // a cancel is no failure
}

TEST_F(WebImageTest, ProgressAndProgressiveImagesArriveOnTheMainQueue) {
    const std::string body = png(64, 64, 30);
    Reply reply = Reply::bytes(body, "image/png");
    reply.pieces = {body.substr(0, body.size() / 2), body.substr(body.size() / 2)};
    reply.pieceDelay = std::chrono::milliseconds(50);
    server_.on("GET", "/big.png", reply);
    std::vector<std::int64_t> received;
    bool progressOnMain = true;
    int finished = 0;
    manager_->loadImageWithURL(
        server_.url("/big.png"), plat::WebImageOptions::ProgressiveDownload,
        [&](std::int64_t got, std::int64_t expected) {
            received.push_back(got);
            progressOnMain = progressOnMain && plat::isMainThread();
            EXPECT_EQ(expected, static_cast<std::int64_t>(body.size()));
        },
        [&](const plat::WebImageResult& result, bool done, const std::string&) {
            if (done) ++finished;
            EXPECT_TRUE(plat::isMainThread());
        });
    ASSERT_TRUE(plat::test::runUntil([&] { return finished == 1; }, 30));
    plat::test::runPending();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), static_cast<std::int64_t>(body.size()));
    EXPECT_TRUE(progressOnMain);
}

TEST_F(WebImageTest, LowPriorityDownloadsWaitForTheOthers) {
    plat::WebImageManager::setMaxConcurrentDownloads(1);
    auto gate = server_.makeGate();
    server_.on("GET", "/first.png", Reply::bytes(png(2, 2, 1), "image/png").heldBy(gate));
    server_.on("GET", "/low.png", Reply::bytes(png(2, 2, 2), "image/png"));
    server_.on("GET", "/normal.png", Reply::bytes(png(2, 2, 3), "image/png"));
    std::vector<std::string> order;
    auto note = [&](const plat::WebImageResult&, bool, const std::string& url) { order.push_back(url); };
    manager_->loadImageWithURL(server_.url("/first.png"), 0, {}, note);
    ASSERT_TRUE(gate->waitForWaiters(1));
    manager_->loadImageWithURL(server_.url("/low.png"), plat::WebImageOptions::LowPriority, {}, note);
    manager_->loadImageWithURL(server_.url("/normal.png"), 0, {}, note);
    // Both are queued behind the held one before it is let go.
    ASSERT_TRUE(plat::test::runUntil([] { return plat::WebImageManager::waitingDownloadCount() == 2; }, 30));
    gate->release();
    ASSERT_TRUE(plat::test::runUntil([&] { return order.size() == 3; }, 30));
    plat::WebImageManager::setMaxConcurrentDownloads(6);
    EXPECT_EQ(order[1], server_.url("/normal.png"));
    EXPECT_EQ(order[2], server_.url("/low.png"));
}

TEST_F(WebImageTest, EnteringTheBackgroundStopsDownloadsThatDoNotContinue) {
    auto gate = server_.makeGate();
    server_.on("GET", "/bg.png", Reply::bytes(png(2, 2, 1), "image/png").heldBy(gate));
    server_.on("GET", "/keep.png", Reply::bytes(png(2, 2, 1), "image/png").heldBy(gate));
    Outcome stopped, kept;
    manager_->loadImageWithURL(server_.url("/bg.png"), 0, {},
                               [&](const plat::WebImageResult& r, bool, const std::string&) {
                                   stopped.result = r;
                                   ++stopped.calls;
                               });
    manager_->loadImageWithURL(server_.url("/keep.png"), plat::WebImageOptions::ContinueInBackground, {},
                               [&](const plat::WebImageResult& r, bool, const std::string&) {
                                   kept.result = r;
                                   ++kept.calls;
                               });
    ASSERT_TRUE(gate->waitForWaiters(2));
    plat::NotificationCenter::defaultCenter().post(plat::kApplicationDidEnterBackgroundNotification);
    ASSERT_TRUE(plat::test::runUntil([&] { return stopped.calls == 1; }, 30));
    ASSERT_TRUE(stopped.result.error);
    EXPECT_EQ(stopped.result.error->code(), -999);
    gate->release();
    ASSERT_TRUE(plat::test::runUntil([&] { return kept.calls == 1; }, 30));
    EXPECT_TRUE(kept.result.image);
}

TEST_F(WebImageTest, BlockingLoadsAnswerOnTheCallingThread) {
    server_.on("GET", "/sync.png", Reply::bytes(png(3, 2, 9), "image/png"));
    std::atomic<bool> done{false};
    plat::WebImageResult result;
    plat::DispatchQueue::global()->async([&] {
        result = manager_->downloadImageSync(server_.url("/sync.png"), 0);
        done = true;
    });
    ASSERT_TRUE(plat::test::runUntil([&] { return done.load(); }, 30));
    ASSERT_TRUE(result.image);
    EXPECT_EQ(result.image->pixelWidth(), 3);
    EXPECT_EQ(manager_->downloadImageSync(server_.url("/sync.png"), 0).cacheType, plat::ImageCacheType::Memory);
}

}  // namespace

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "plat/Bitmap.h"
#include "plat/Button.h"
#include "plat/Image.h"
#include "plat/ImageCodec.h"
#include "plat/ImageView.h"
#include "plat/Sandbox.h"
#include "plat/UrlImageLoader.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace plat {
namespace {

using namespace std::chrono_literals;

std::string pngOf(int width, int height, std::uint32_t argb) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, argb);
    auto bytes = ImageCodec::encodePNG(bitmap);
    return std::string(bytes->begin(), bytes->end());
}

class ImageLoaderTest : public test::TestHomeFixture {
protected:
    void SetUp() override {
        UrlImageLoader::resetSharedForTesting();
        server_.on("GET", "/a.png", test::Reply::bytes(pngOf(4, 3, 0xFFFF0000), "image/png"));
        server_.on("GET", "/b.png", test::Reply::bytes(pngOf(8, 6, 0xFF0000FF), "image/png"));
        server_.on("GET", "/late.png", test::Reply::bytes(pngOf(2, 2, 0xFF00FF00), "image/png").delayedBy(300ms));
        server_.onSequence("GET", "/flaky.png",
                           {test::Reply::text("down", 503), test::Reply::bytes(pngOf(5, 5, 0xFF000000), "image/png")});
    }
    void TearDown() override { UrlImageLoader::resetSharedForTesting(); }

    static bool hasSize(const std::shared_ptr<Image>& image, double w, double h) {
        return image && image->size().width == w && image->size().height == h;
    }

    test::TestServer server_;
};

TEST_F(ImageLoaderTest, PlaceholderAtOnceThenTheImageAndASecondLoadMakesNoRequest) {
    auto loader = UrlImageLoader::shared();
    EXPECT_EQ(loader->diskFolder(), (std::filesystem::path(Sandbox::cachesDirectory()) / "ImageCache").string());
    auto placeholder = Image::imageWithBitmap(std::make_shared<Bitmap>(1, 1));
    auto view = std::make_shared<ImageView>();
    loader->loadImage(view, server_.url("/a.png"), placeholder);
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(test::runUntil([&] { return hasSize(view->image(), 4, 3); }));
    EXPECT_TRUE(std::filesystem::exists(loader->diskPathForURL(server_.url("/a.png"))));

    auto other = std::make_shared<ImageView>();
    bool fromCache = false;
    loader->loadImage(other, server_.url("/a.png"), placeholder,
                      [&](const std::shared_ptr<Image>&, bool cached) { fromCache = cached; });
    EXPECT_TRUE(hasSize(other->image(), 4, 3)) << "a memory hit is set at once";
    EXPECT_TRUE(fromCache);
    EXPECT_EQ(server_.requestsTo("/a.png").size(), 1u);

    // From the disk after the memory is gone: still no request.
    loader->clearMemory();
    auto third = std::make_shared<ImageView>();
    loader->loadImage(third, server_.url("/a.png"));
    ASSERT_TRUE(test::runUntil([&] { return hasSize(third->image(), 4, 3); }));
    EXPECT_EQ(server_.requestsTo("/a.png").size(), 1u);

    // Clearing the disk folder makes the next load download again.
    loader->clearMemory();
    loader->clearDisk();
    auto fourth = std::make_shared<ImageView>();
    loader->loadImage(fourth, server_.url("/a.png"));
    ASSERT_TRUE(test::runUntil([&] { return hasSize(fourth->image(), 4, 3); }));
    EXPECT_EQ(server_.requestsTo("/a.png").size(), 2u);
}

TEST_F(ImageLoaderTest, AFailedURLIsTriedAgain) {
    auto loader = UrlImageLoader::shared();
    auto view = std::make_shared<ImageView>();
    bool done = false;
    std::shared_ptr<Image> result;
    loader->loadImage(view, server_.url("/flaky.png"), nullptr, [&](const std::shared_ptr<Image>& image, bool) {
        result = image;
        done = true;
    });
    ASSERT_TRUE(test::runUntil([&] { return done; }));
    EXPECT_FALSE(result);
    EXPECT_FALSE(view->image());
    loader->loadImage(view, server_.url("/flaky.png"));
    ASSERT_TRUE(test::runUntil([&] { return hasSize(view->image(), 5, 5); }));
    EXPECT_EQ(server_.requestsTo("/flaky.png").size(), 2u);
}

TEST_F(ImageLoaderTest, ALaterLoadOnTheSameViewWinsEvenWhenTheEarlierAnswerArrivesLast) {
    auto loader = UrlImageLoader::shared();
    auto view = std::make_shared<ImageView>();
    bool lateDone = false;
    loader->loadImage(view, server_.url("/late.png"), nullptr,
                      [&](const std::shared_ptr<Image>&, bool) { lateDone = true; });
    loader->loadImage(view, server_.url("/b.png"));
    ASSERT_TRUE(test::runUntil([&] { return hasSize(view->image(), 8, 6); }));
    // The superseded load is cancelled; let anything it sent end before looking again.
    // Past the late answer's delay on the server, then whatever the main queue holds.
    const auto until = std::chrono::steady_clock::now() + 400ms;
    ASSERT_TRUE(test::runUntil([&] { return server_.inFlight() == 0 && std::chrono::steady_clock::now() >= until; }));
    test::runPending();
    EXPECT_TRUE(hasSize(view->image(), 8, 6)) << "the superseded answer is not applied";
    EXPECT_FALSE(lateDone);
}

TEST_F(ImageLoaderTest, ButtonBackgroundsLoadPerControlState) {
    auto loader = UrlImageLoader::shared();
    auto button = std::make_shared<Button>();
    auto placeholder = Image::imageWithBitmap(std::make_shared<Bitmap>(1, 1));
    loader->loadBackgroundImage(button, server_.url("/a.png"), ControlState::Normal, placeholder);
    loader->loadBackgroundImage(button, server_.url("/b.png"), ControlState::Highlighted);
    EXPECT_EQ(button->backgroundImageForState(ControlState::Normal), placeholder);
    ASSERT_TRUE(test::runUntil([&] {
        return hasSize(button->backgroundImageForState(ControlState::Normal), 4, 3) &&
               hasSize(button->backgroundImageForState(ControlState::Highlighted), 8, 6);
    }));
}

}  // namespace
}  // namespace plat

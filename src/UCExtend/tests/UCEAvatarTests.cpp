#include "UCEFixture.h"
#include "TDWDataLayer/NSError+TDWHelper.h"
#include "UCExtend/UCE302ResponseDatabase.h"
#include "UCExtend/UCECircleAvatarView.h"
#include "UCExtend/UCEUserAvtarManager.h"
#include "UCExtend/UIImageView+UCUserInterface.h"
#include "UCSDK/UCUser.h"
#include "plat/FileManager.h"
#include "plat/ImageView.h"
#include "plat/Renderer.h"
#include "plat/Sandbox.h"

namespace uce::test {
namespace {

/// "r,g,b" of the image's centre.
std::string colourOf(const std::shared_ptr<plat::Image>& image) {
    if (!image) return "none";
    const auto& bitmap = image->bitmap();
    std::uint8_t r, g, b, a;
    plat::Bitmap::unpremultiply(bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2), r, g, b, a);
    return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}

constexpr const char* kRed = "220,40,40";     // uid 7
constexpr const char* kBlue = "40,60,220";    // uid 8
constexpr const char* kGreen = "40,170,60";   // uid 1001 (alice)
constexpr const char* kYellow = "250,200,0";  // a redirected picture

std::string screensDir() {
    const std::string dir = std::string(APP_BINARY_DIR) + "/screens/UCExtend";
    (void)plat::FileManager::createDirectory(dir, true);
    return dir;
}

class UCEAvatarTest : public UCEFixture {
protected:
    std::string direct(const std::string& rest) { return peer_.baseURL() + "/direct/avatars/" + rest; }
    std::string cdn(const std::string& rest) { return peer_.baseURL() + "/cdn/avatars/" + rest; }

    /// Loads `uid` into `view` and waits for the outcome.
    bool load(plat::ImageView& view, std::uint64_t uid, std::int64_t size = 80) {
        bool done = false, ok = false;
        setAvatarWithUid(
            view, uid, nullptr, size,
            UCEAvatarSuccess([&](std::uint64_t, const std::shared_ptr<plat::Image>&) { done = ok = true; }),
            UCEAvatarFailure([&](std::uint64_t, const plat::Error&) { done = true; }));
        EXPECT_TRUE(plat::test::runUntil([&] { return done; }, 10));
        return ok;
    }

    std::shared_ptr<plat::Image> picture(int width, int height) {
        auto bitmap = std::make_shared<plat::Bitmap>(width, height, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) bitmap->setPixel(x, y, plat::Bitmap::premultiply(200, 100, 50, 255));
        return plat::Image::imageWithBitmap(bitmap);
    }

    std::shared_ptr<plat::ImageView> view_ = std::make_shared<plat::ImageView>(plat::Rect{0, 0, 80, 80});
};

TEST_F(UCEAvatarTest, AddressesDirectForTheSignedInUserAndContentDeliveryForOthers) {
    EXPECT_EQ(UCManager::getAvatarRealURLWithUid(7, std::nullopt, 80), direct("7?size=80"));
    EXPECT_EQ(UCManager::getAvatarWithUid(7, std::string("uc.kxp"), 0), cdn("7/realms/uc.kxp"));
    EXPECT_EQ(UCManager::getAvatarWithUid(0, std::nullopt, 80), std::nullopt);
    auto user = signIn();
    EXPECT_EQ(UCEUserAvtarManager::getAvatarURLWithUid(1001, 960), direct("1001?size=960"));
    EXPECT_EQ(UCEUserAvtarManager::getAvatarURLWithUid(7, 120), cdn("7?size=120"));
    EXPECT_EQ(AvatarOperationHelper::getAvatarURLWithUid(7, 160, std::string("uc")), cdn("7/realms/uc?size=160"));
    EXPECT_EQ(user->user()->getAvatarWithRealm(std::nullopt, 0), cdn("1001"));
    UCEnvironment::setUCServerAvatarCDNURLKey("https://cdn.example.test/a/");
    EXPECT_EQ(UCManager::getAvatarWithUid(7, std::nullopt, 80), "https://cdn.example.test/a/avatars/7?size=80");
}

TEST_F(UCEAvatarTest, ImageViewsLoadByIdAndFollowTheLastBinding) {
    signIn();
    ASSERT_TRUE(load(*view_, 1001));
    EXPECT_EQ(colourOf(view_->image()), kGreen);
    EXPECT_EQ(count("GET", "/direct/avatars/1001?size=80"), 1u);
    const auto requests = peer_.requestsTo("GET", "/direct/avatars/1001");
    EXPECT_FALSE(requests.front()["headers"].asDictionary().contains("Authorization"));

    ASSERT_TRUE(load(*view_, 7));
    EXPECT_EQ(colourOf(view_->image()), kRed);
    EXPECT_EQ(count("GET", "/cdn/avatars/7?size=80"), 1u);

    // Id 0 cancels and shows the placeholder (the bundle's default avatar).
    setAvatarWithUid(*view_, 0, nullptr);
    EXPECT_EQ(view_->image(), uce_defaultAvatarImage());
    ASSERT_TRUE(view_->image());
    EXPECT_EQ(uce_avatarUidOf(*view_), 0u);

    // Bound to 7, then at once to 8: only 8's picture is ever applied.
    std::vector<std::uint64_t> applied;
    auto placeholder = picture(4, 4);
    setAvatarWithUid(
        *view_, 7, placeholder, 120,
        UCEAvatarSuccess([&](std::uint64_t uid, const std::shared_ptr<plat::Image>&) { applied.push_back(uid); }),
        UCEAvatarFailure{});
    EXPECT_EQ(view_->image(), placeholder);
    setAvatarWithUid(
        *view_, 8, placeholder, 120,
        UCEAvatarSuccess([&](std::uint64_t uid, const std::shared_ptr<plat::Image>&) { applied.push_back(uid); }),
        UCEAvatarFailure{});
    ASSERT_TRUE(plat::test::runUntil([&] { return !applied.empty(); }, 10));
    EXPECT_EQ(applied, std::vector<std::uint64_t>{8});
    EXPECT_EQ(colourOf(view_->image()), kBlue);
    ASSERT_TRUE(plat::Renderer::renderViewToPNG(*view_, screensDir() + "/avatar_image_view.png", 1));

    // Buttons take the avatar for a state.
    auto button = std::make_shared<plat::Button>(plat::Rect{0, 0, 40, 40});
    setAvatarForState(*button, plat::ControlState::Normal, 7, placeholder);
    EXPECT_EQ(button->imageForState(plat::ControlState::Normal), placeholder);
    EXPECT_TRUE(
        plat::test::runUntil([&] { return colourOf(button->imageForState(plat::ControlState::Normal)) == kRed; }, 10));
}

TEST_F(UCEAvatarTest, CircleAvatarViewHasARingAndTransparentCorners) {
    signIn();
    auto circle = UCECircleAvatarView::initWithFrame(plat::Rect{0, 0, 100, 100});
    circle->setBorderWidth(6);
    circle->setBorderColor(plat::Color::white());
    bool done = false;
    circle->setAvatarWithUid(
        7, nullptr, 160, 0,
        [&](const std::shared_ptr<plat::Image>& image, const std::optional<plat::Error>&, std::uint64_t uid) {
            done = true;
            EXPECT_EQ(uid, 7u);
            EXPECT_TRUE(image);
        });
    ASSERT_TRUE(plat::test::runUntil([&] { return done; }, 10));
    EXPECT_EQ(circle->uid(), 7u);
    const std::string png = screensDir() + "/circle_avatar.png";
    ASSERT_TRUE(plat::Renderer::renderViewToPNG(*circle, png, 1));
    EXPECT_EQ(pixel(png, 1, 1).substr(0, 5), "srgba");  // corners see through
    EXPECT_TRUE(pixel(png, 1, 1).find(",0)") != std::string::npos) << pixel(png, 1, 1);
    EXPECT_EQ(pixel(png, 50, 2), "srgba(255,255,255,1)");  // the ring
    EXPECT_EQ(pixel(png, 50, 50), "srgba(220,40,40,1)");   // the picture

    circle->setAvatarWithUid(0, nullptr);
    EXPECT_EQ(circle->image(), uce_defaultAvatarImage());
    ASSERT_TRUE(plat::Renderer::renderViewToPNG(*circle, screensDir() + "/circle_avatar_placeholder.png", 1));
}

TEST_F(UCEAvatarTest, UploadSendsOneSignedJpegAndClearsTheUsersCachedAvatars) {
    signIn();
    ASSERT_TRUE(load(*view_, 1001));
    const std::string address = *UCEUserAvtarManager::getAvatarURLWithUid(1001, 80);
    ASSERT_TRUE(plat::ImageCache::sharedImageCache().imageFromCache(address));

    // No picture: fails at once.
    std::optional<plat::Error> refused;
    UCEUserAvtarManager::uploadUserAvtarWithImage(nullptr, {}, [&](const plat::Error& error) { refused = error; });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->domain(), "UCErrorDomain");
    EXPECT_EQ(refused->code(), 0);
    EXPECT_EQ(refused->localizedDescription(), "头像不能为空");

    // The peer refuses: the failure carries its code and nothing is removed.
    peer_.control(plat::Dictionary{{"fail_upload", "UC/AVATAR_INVALID"}});
    std::optional<plat::Error> failed;
    UCEUserAvtarManager::uploadUserAvtarWithImage(picture(64, 48), {}, [&](const plat::Error& e) { failed = e; });
    ASSERT_TRUE(plat::test::runUntil([&] { return failed.has_value(); }, 10));
    EXPECT_EQ(tdw_errorCode(*failed), "UC/AVATAR_INVALID");
    EXPECT_TRUE(plat::ImageCache::sharedImageCache().imageFromCache(address));

    peer_.control(plat::Dictionary{{"fail_upload", ""}});
    std::shared_ptr<plat::Image> uploaded;
    auto image = picture(64, 48);
    UCEUserAvtarManager::uploadUserAvtarWithImage(
        image, [&](const std::shared_ptr<plat::Image>& i) { uploaded = i; },
        [](const plat::Error& e) { ADD_FAILURE() << e.description(); });
    ASSERT_TRUE(plat::test::runUntil([&] { return uploaded != nullptr; }, 10));
    EXPECT_EQ(uploaded, image);
    const auto puts = peer_.requestsTo("PUT", "/direct/avatars/1001");
    ASSERT_EQ(puts.size(), 2u);  // the refused one and this one, each verified by the peer's HMAC
    EXPECT_EQ(puts.back()["headers"]["Content-Type"].asString(), "image/jpeg");
    EXPECT_EQ(puts.back()["headers"]["Authorization"].asString().rfind("MAC id=", 0), 0u);
    EXPECT_FALSE(plat::ImageCache::sharedImageCache().imageFromCache(address));

    // The peer decodes the body as a JPEG of the picture's size.
    const std::string file = home_.path() + "/upload.jpg";
    ASSERT_EQ(plat::test::runProgram({"curl", "-s", "-o", file, peer_.baseURL() + "/_upload"}).exitStatus, 0);
    EXPECT_EQ(plat::test::runProgram({"identify", "-format", "%m %wx%h", file}).trimmedOutput(), "JPEG 64x48");

    // The next load asks the service again.
    ASSERT_TRUE(load(*view_, 1001));
    EXPECT_EQ(count("GET", "/direct/avatars/1001?size=80"), 2u);
}

TEST_F(UCEAvatarTest, RedirectedAvatarsGoStraightToTheFinalAddressUntilRemoved) {
    signIn();
    peer_.control(plat::Dictionary{{"redirect", plat::Dictionary{{"/cdn/avatars/8", "/final/8.png"}}}});
    ASSERT_TRUE(load(*view_, 8));
    EXPECT_EQ(colourOf(view_->image()), kYellow);
    const std::string address = cdn("8?size=80");
    EXPECT_EQ(UCE302ResponseDatabase::shareDatabase().finalURLForURL(address), peer_.baseURL() + "/final/8.png");
    const std::string db = plat::Sandbox::cachesDirectory() + "/Cache302.db";
    EXPECT_EQ(plat::test::runProgram({"sqlite3", db, "SELECT url || ' ' || final_url FROM responses"}).trimmedOutput(),
              address + " " + peer_.baseURL() + "/final/8.png");

    ASSERT_TRUE(load(*view_, 8));
    EXPECT_EQ(count("GET", "/cdn/avatars/8"), 1u);
    EXPECT_EQ(count("GET", "/final/8.png"), 2u);

    UCE302ResponseDatabase::shareDatabase().removeCachedResponseForRequest(plat::URLRequest(address));
    UCE302ResponseDatabase::shareDatabase().removeCachedResponseForRequest(plat::URLRequest(address));  // no error
    EXPECT_EQ(UCE302ResponseDatabase::shareDatabase().finalURLForURL(address), std::nullopt);
    ASSERT_TRUE(load(*view_, 8));
    EXPECT_EQ(count("GET", "/cdn/avatars/8"), 2u);
}

}  // namespace
}  // namespace uce::test

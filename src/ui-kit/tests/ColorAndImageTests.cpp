#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plat/Bitmap.h"
#include "plat/Renderer.h"
#include "ui-kit/Categories/UIColor+MUIHexColors.h"
#include "ui-kit/Categories/UIImage+MUI.h"
#include "ui-kit/tests/UiKitTestSupport.h"

namespace {

using uikit_test::UiKitTest;

TEST(MUIHexColors, TextsGiveOneColourOrNone) {
    const auto reference = mui_colorWithHexString("#aabbcc");
    ASSERT_TRUE(reference);
    EXPECT_NEAR(reference->r, 0xaa / 255.0, 1e-6);
    EXPECT_NEAR(reference->g, 0xbb / 255.0, 1e-6);
    EXPECT_NEAR(reference->b, 0xcc / 255.0, 1e-6);
    EXPECT_EQ(reference->a, 1);
    for (const char* same : {"#abc", "abc", "#AABBCC", "aabbcc"})
        EXPECT_EQ(mui_colorWithHexString(same), reference) << same;
    for (const char* bad : {"#abcd", "#aabbccdd", "x#abcdef", "", "#", "#ggg", "#abcdef ", "##abc"})
        EXPECT_FALSE(mui_colorWithHexString(bad)) << bad;

    const auto white = mui_colorWithHexString("FFFFFF");
    ASSERT_TRUE(white);
    EXPECT_EQ(*white, plat::Color(1, 1, 1, 1));
    EXPECT_EQ(mui_colorWithHexString("#000", 0.25)->a, 0.25);
}

TEST(MUIHexColors, HexValuesOfColours) {
    EXPECT_FALSE(mui_hexValuesFromUIColor(std::nullopt));
    EXPECT_EQ(mui_hexValuesFromUIColor(plat::Color::white()), "ffffff");
    EXPECT_EQ(mui_hexValuesFromUIColor(plat::Color(1, 1, 1)), "ffffff");  // made from components, not the named white
    EXPECT_EQ(mui_hexValuesFromUIColor(plat::Color(0.5, 0, 1)), "7f00ff");
    // A colour without red, green and blue components (a pattern) gives six zeros.
    const double none = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(mui_hexValuesFromUIColor(plat::Color(none, none, none, 1)), "000000");
    // Round trip through the text form.
    EXPECT_EQ(mui_hexValuesFromUIColor(mui_colorWithHexString("#12a0fe")), "12a0fe");
}

TEST(MUIHexColors, HelperSteps) {
    EXPECT_EQ(mui_hexStringTransformFromThreeCharacters("#abc"), "#aabbcc");
    EXPECT_EQ(mui_hexStringTransformFromThreeCharacters("#abcdef"), "#abcdef");
    EXPECT_EQ(mui_hexStringTransformFromThreeCharacters("abc"), "abc");
    EXPECT_EQ(mui_hexValueToUnsigned("0xff"), 255u);
    EXPECT_EQ(mui_hexValueToUnsigned("1A"), 26u);
    EXPECT_EQ(mui_hexValueToUnsigned("zz"), 0u);
    EXPECT_EQ(mui_hexValueToUnsigned(""), 0u);
    EXPECT_EQ(mui_colorWith8BitRed(255, 0, 51).b, 51 / 255.0f);
}

std::shared_ptr<plat::Image> solidImage(int w, int h, bool alpha, double scale = 1) {
    auto bitmap = std::make_shared<plat::Bitmap>(w, h, alpha);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap->setPixel(x, y, plat::Bitmap::premultiply(20, 120, 220, 255));
    return plat::Image::imageWithBitmap(bitmap, scale);
}

TEST_F(UiKitTest, FittingAndFillingImages) {
    const auto small = solidImage(100, 50, false);
    const auto fitted = mui_imageWithImageScaledToFitToSize(small, {200, 200});
    ASSERT_TRUE(fitted);
    EXPECT_NE(fitted, small);  // a copy
    EXPECT_EQ(fitted->size(), (plat::Size{100, 50}));

    const auto wide = solidImage(400, 200, false);
    const auto down = mui_imageWithImageScaledToFitToSize(wide, {200, 200});
    ASSERT_TRUE(down);
    EXPECT_EQ(down->size(), (plat::Size{200, 100}));
    EXPECT_EQ(down->scale(), 2);  // the main screen is at scale 2: an opaque scale-2 canvas
    EXPECT_FALSE(down->hasAlpha());

    const auto filled = mui_imageWithImageScaledToFillToSize(wide, {200, 200});
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->size(), (plat::Size{200, 200}));

    plat::Screen::mainScreen()->setScale(3);
    const auto atOne = mui_imageWithImageScaledToFitToSize(wide, {100, 100});
    EXPECT_EQ(atOne->scale(), 1);  // any other screen: a clear canvas at scale 1
    EXPECT_EQ(atOne->size(), (plat::Size{100, 50}));
}

TEST_F(UiKitTest, ColourImagesAlphaAndBorders) {
    const auto red = mui_imageWithColor(plat::Color::red(), {10, 4});
    ASSERT_TRUE(red);
    EXPECT_EQ(red->size(), (plat::Size{10, 4}));
    EXPECT_EQ(red->pixelWidth(), 20);
    EXPECT_TRUE(mui_hasAlpha(*red));

    const auto opaque = solidImage(8, 8, false);
    EXPECT_FALSE(mui_hasAlpha(*opaque));
    const auto withAlpha = mui_imageWithAlpha(opaque);
    ASSERT_TRUE(withAlpha);
    EXPECT_TRUE(mui_hasAlpha(*withAlpha));
    EXPECT_EQ(withAlpha->pixelWidth(), 8);
    EXPECT_EQ(mui_imageWithAlpha(withAlpha), withAlpha);  // already with alpha: itself

    const auto bordered = mui_imageWithSize(solidImage(20, 20, false), {20, 20});
    ASSERT_TRUE(bordered);
    const std::string path = homePath() + "/bordered.png";
    ASSERT_TRUE(plat::Renderer::writePNG(*bordered, path).ok());
    EXPECT_EQ(alphaAt(path, 0, 0), 0);    // the 1-point border (2 pixels) is transparent
    EXPECT_EQ(alphaAt(path, 20, 20), 1);  // the image inside
}

TEST_F(UiKitTest, RoundedCornerImageHasTransparentCornersAndAnOpaqueCentre) {
    const auto source = solidImage(80, 60, false, 2);  // 40 x 30 points
    const auto rounded = mui_roundedCornerImage(source, 10, 0);
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->size(), (plat::Size{40, 30}));
    EXPECT_EQ(rounded->scale(), 2);
    const std::string path = homePath() + "/rounded.png";
    ASSERT_TRUE(plat::Renderer::writePNG(*rounded, path).ok());
    for (auto [x, y] : {std::pair{0, 0}, {79, 0}, {0, 59}, {79, 59}})
        EXPECT_EQ(alphaAt(path, x, y), 0) << x << "," << y;
    EXPECT_EQ(alphaAt(path, 40, 30), 1);
    EXPECT_EQ(rgbAt(path, 40, 30), "20,120,220");
    EXPECT_EQ(alphaAt(path, 40, 0), 1);  // the straight edge between the corners

    // With a border the edge itself is cut away too.
    const auto inset = mui_roundedCornerImage(source, 5, 2);
    const std::string insetPath = homePath() + "/inset.png";
    ASSERT_TRUE(plat::Renderer::writePNG(*inset, insetPath).ok());
    EXPECT_EQ(alphaAt(insetPath, 40, 1), 0);
    EXPECT_EQ(alphaAt(insetPath, 40, 30), 1);
}

}  // namespace

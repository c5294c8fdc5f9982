#include "plat/AffineTransform.h"
#include "plat/Color.h"
#include "plat/Geometry.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace plat;

TEST(Geometry, RectEdgesAndStandardisation) {
    Rect r(10, 20, -4, 6);
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.standardized(), Rect(6, 20, 4, 6));
    EXPECT_EQ(Rect(0, 0, 10, 10).center(), Point(5, 5));
}

TEST(Geometry, IntersectionUnionAndContainment) {
    const Rect a(0, 0, 10, 10), b(5, 5, 10, 10), c(20, 20, 1, 1);
    EXPECT_EQ(a.intersection(b), Rect(5, 5, 5, 5));
    EXPECT_TRUE(a.intersection(c).isNull());
    EXPECT_FALSE(a.intersects(c));
    EXPECT_EQ(a.unionWith(c), Rect(0, 0, 21, 21));
    EXPECT_EQ(Rect::null().unionWith(c), c);
    EXPECT_TRUE(a.contains(Point(0, 0)));
    EXPECT_FALSE(a.contains(Point(10, 5)));  // max edge is outside
    EXPECT_TRUE(a.contains(Rect(2, 2, 8, 8)));
    EXPECT_TRUE(a.insetBy(6, 0).isNull());
    EXPECT_EQ(Rect(0.5, 0.2, 1.2, 1.0).integral(), Rect(0, 0, 2, 2));
    EXPECT_EQ(a.inset(EdgeInsets(1, 2, 3, 4)), Rect(2, 1, 4, 6));
}

TEST(Geometry, StringFormsRoundTrip) {
    const Rect r(0, 352, 320, 216.5);
    EXPECT_EQ(stringFromRect(r), "{{0, 352}, {320, 216.5}}");
    EXPECT_EQ(rectFromString(stringFromRect(r)), r);
    EXPECT_EQ(stringFromSize(Size(-1.25, 3)), "{-1.25, 3}");
    EXPECT_EQ(sizeFromString("{22,23}"), Size(22, 23));
    EXPECT_EQ(pointFromString("garbage"), Point(0, 0));
    EXPECT_EQ(stringFromEdgeInsets(EdgeInsets(64, 0, 49, 0)), "{64, 0, 49, 0}");
}

TEST(AffineTransformTest, ComposeInvertAndApply) {
    const auto t = AffineTransform::makeTranslation(10, 20).scale(2, 3);  // scale first, then translate
    EXPECT_EQ(t.apply(Point(1, 1)), Point(12, 23));
    const auto inv = t.inverted();
    const auto back = inv.apply(t.apply(Point(7, -3)));
    EXPECT_NEAR(back.x, 7, 1e-12);
    EXPECT_NEAR(back.y, -3, 1e-12);
    const auto rot = AffineTransform::makeRotation(std::numbers::pi / 2);
    const Rect box = rot.apply(Rect(0, 0, 10, 20));
    EXPECT_NEAR(box.size.width, 20, 1e-9);
    EXPECT_NEAR(box.size.height, 10, 1e-9);
    EXPECT_NEAR(box.origin.x, -20, 1e-9);
    AffineTransform singular(0, 0, 0, 0, 1, 1);
    EXPECT_EQ(singular.inverted(), singular);
}

TEST(ColorTest, HexTexts) {
    struct Case {
        const char* text;
        bool valid;
        Color expected;
    };
    const Case cases[] = {
        {"#abc", true, Color::rgb8(0xaa, 0xbb, 0xcc)},
        {"abc", true, Color::rgb8(0xaa, 0xbb, 0xcc)},
        {"#AaBbCc", true, Color::rgb8(0xaa, 0xbb, 0xcc)},
        {"FFFFFF", true, Color::white()},
        {"#5B6B76", true, Color::rgb8(0x5b, 0x6b, 0x76)},
        {"#11223380", true, Color::rgb8(0x11, 0x22, 0x33, 128 / 255.0)},
        {"#abcd", false, {}},
        {"x#abcdef", false, {}},
        {"", false, {}},
        {"#ggg", false, {}},
    };
    for (const auto& c : cases) {
        auto got = Color::fromHexString(c.text);
        EXPECT_EQ(got.has_value(), c.valid) << c.text;
        if (got && c.valid) {
            EXPECT_EQ(*got, c.expected) << c.text;
        }
    }
    EXPECT_EQ(Color(1, 1, 1).hexString(), "ffffff");
    EXPECT_EQ(Color(0.5, 0, 1).hexString(), "7f00ff");
    EXPECT_EQ(Color::rgb8(0x5b, 0x6b, 0x76).argb32(), 0xff5b6b76u);
}

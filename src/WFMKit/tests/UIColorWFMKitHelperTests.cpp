#include <gtest/gtest.h>

#include "LogCapture.h"
#include "support/TestHome.h"
#include "WFMKit/UIColor+WFMKitHelper.h"

namespace {

struct ColorCase {
    const char* text;
    std::optional<plat::Color> color;
};

class ColorTexts : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorTexts, ParseByLength) {
    const auto& c = GetParam();
    EXPECT_EQ(wfm_colorWithHexString(c.text), c.color) << c.text;
}

const ColorCase kColors[] = {
    {"#F0A", plat::Color(1, 0, 0xAA / 255.0, 1)},
    {"f0a8", plat::Color(1, 0, 0xAA / 255.0, 0x88 / 255.0)},
    {"##FFFFFF", plat::Color(1, 1, 1, 1)},
    {"#00000080", plat::Color(0, 0, 0, 0x80 / 255.0)},
    {"#1a2B3c", plat::Color(0x1A / 255.0, 0x2B / 255.0, 0x3C / 255.0, 1)},
    {"#F#0#A", plat::Color(1, 0, 0xAA / 255.0, 1)},
    // Channels read their leading hexadecimal digits.
    {"#G0FF00", plat::Color(0, 1, 0, 1)},
    {"#1GFF00", plat::Color(1 / 255.0, 1, 0, 1)},
    {"", std::nullopt},
    {"   ", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, ColorTexts, ::testing::ValuesIn(kColors));

TEST(ColorTexts, OtherLengthsGiveNoneAndOneDebugRecord) {
    plat::test::TestHome home;
    DebugLogLevel debug;
    for (const char* text : {"#12345", "1", "#1234567", "#123456789"}) {
        LogCapture log;
        EXPECT_EQ(wfm_colorWithHexString(text), std::nullopt) << text;
        const auto debugs = log.debugs();
        ASSERT_EQ(debugs.size(), 1u) << text;
        EXPECT_EQ(debugs[0], std::string("Color value ") + text +
                                 " is invalid.  It should be a hex value of the form #RBG, #RGBA, #RRGGBB, or "
                                 "#RRGGBBAA");
    }
}

TEST(ColorTexts, ChannelReader) {
    EXPECT_DOUBLE_EQ(wfm_colorComponentFrom("ABCDEF", 2, 2), 0xCD / 255.0);
    EXPECT_DOUBLE_EQ(wfm_colorComponentFrom("ABCDEF", 1, 1), 0xBB / 255.0);
    EXPECT_DOUBLE_EQ(wfm_colorComponentFrom("XY", 0, 2), 0.0);
}

}  // namespace

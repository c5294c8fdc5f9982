#include "plat/Font.h"
#include "plat/TextEngine.h"
#include "plat/TextLayout.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

const std::string kLong =
    "The quick brown fox jumps over the lazy dog while the teacher reads the next lesson aloud to the class.";

TextLayoutOptions boxed(double width, int lines = 0, LineBreakMode mode = LineBreakMode::ByWordWrapping) {
    TextLayoutOptions o;
    o.font = Font::systemFontOfSize(17);
    o.width = width;
    o.numberOfLines = lines;
    o.lineBreakMode = mode;
    return o;
}

}  // namespace

TEST(TextEngineTest, LoadsOnlyTheFixedFonts) {
    auto& e = TextEngine::shared();
    ASSERT_TRUE(e.isReady());
    EXPECT_EQ(e.fontFiles().size(), 6u);
}

TEST(FontTest, MetricsComeFromTheFontFiles) {
    const Font f = Font::systemFontOfSize(17);
    EXPECT_GT(f.ascender(), 14);
    EXPECT_LT(f.descender(), -3);
    EXPECT_DOUBLE_EQ(f.lineHeight(), f.ascender() - f.descender());
    EXPECT_GT(f.capHeight(), 10);
    EXPECT_LT(f.xHeight(), f.capHeight());
    EXPECT_EQ(Font::fontWithName("PingFangSC-Semibold", 12), Font::boldSystemFontOfSize(12));
    EXPECT_EQ(Font::boldSystemFontOfSize(12).usage(), Font::Usage::Emphasized);
    EXPECT_EQ(Font::systemFontOfSize(30).lineHeight(), 2 * Font::systemFontOfSize(15).lineHeight());
}

TEST(TextLayoutTest, LongTextAtWidth100WrapsTheSameWayEveryTime) {
    TextLayout a(kLong, boxed(100));
    TextLayout b(kLong, boxed(100));
    EXPECT_GT(a.lineCount(), 5);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_LE(a.size().width, 100);
    // Golden values of the fixed fonts: a change here means layout changed.
    EXPECT_EQ(a.lineCount(), 10);
    EXPECT_DOUBLE_EQ(a.size().width, 98.416015625);
    EXPECT_DOUBLE_EQ(a.size().height, 197.890625);
    EXPECT_EQ(TextLayout::sizeOfText(kLong, Font::systemFontOfSize(17), Size(100, 0)), Size(99, 198));
    EXPECT_EQ(a.lines()[0].text, "The quick ");
    // Trailing blanks do not count towards a line's width.
    EXPECT_EQ(TextLayout("The quick ", boxed(0)).size(), TextLayout("The quick", boxed(0)).size());
}

TEST(TextLayoutTest, LineLimitTruncatesTheLastLineWithEllipsis) {
    TextLayout t(kLong, boxed(100, 2, LineBreakMode::ByTruncatingTail));
    ASSERT_EQ(t.lineCount(), 2);
    EXPECT_TRUE(t.droppedLines());
    EXPECT_TRUE(t.isTruncated());
    EXPECT_EQ(t.lines()[0].text, "The quick ");
    const std::string& last = t.lines()[1].text;
    EXPECT_EQ(last.substr(last.size() - 3), "\xE2\x80\xA6");
    EXPECT_LE(t.size().width, 100);
    EXPECT_DOUBLE_EQ(t.size().height, 2 * 19.7890625);

    // Clipping drops lines without an ellipsis.
    TextLayout clipped(kLong, boxed(100, 2, LineBreakMode::ByClipping));
    EXPECT_EQ(clipped.lineCount(), 2);
    EXPECT_FALSE(clipped.isTruncated());
    EXPECT_EQ(clipped.lines()[1].text, "brown fox ");
}

TEST(TextLayoutTest, DroppedParagraphsStillEndTheLastLineWithEllipsis) {
    TextLayout t("one\ntwo\nthree", boxed(200, 2, LineBreakMode::ByTruncatingTail));
    ASSERT_EQ(t.lineCount(), 2);
    EXPECT_EQ(t.lines()[1].text, "two\xE2\x80\xA6");
    TextLayout all("one\ntwo\nthree", boxed(200, 0));
    EXPECT_EQ(all.lineCount(), 3);
    EXPECT_FALSE(all.droppedLines());
}

TEST(TextLayoutTest, SingleLineTruncationModes) {
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
    struct Case {
        LineBreakMode mode;
        bool startsWithEllipsis;
        bool endsWithEllipsis;
    };
    const Case cases[] = {{LineBreakMode::ByTruncatingTail, false, true},
                          {LineBreakMode::ByTruncatingHead, true, false},
                          {LineBreakMode::ByTruncatingMiddle, false, false}};
    for (const auto& c : cases) {
        TextLayout t(text, boxed(120, 1, c.mode));
        ASSERT_EQ(t.lineCount(), 1);
        const auto& s = t.lines()[0].text;
        EXPECT_TRUE(t.isTruncated());
        EXPECT_EQ(s.rfind("\xE2\x80\xA6", 0) == 0, c.startsWithEllipsis);
        EXPECT_EQ(s.size() >= 3 && s.substr(s.size() - 3) == "\xE2\x80\xA6", c.endsWithEllipsis);
        EXPECT_LE(t.size().width, 120);
    }
}

TEST(TextLayoutTest, HeightLimitKeepsWholeLinesOnly) {
    TextLayoutOptions o = boxed(100, 0, LineBreakMode::ByTruncatingTail);
    o.height = 50;  // room for two lines of 19.79
    TextLayout t(kLong, o);
    EXPECT_EQ(t.lineCount(), 2);
    EXPECT_TRUE(t.isTruncated());
    o.height = 5;  // not even one line: the first line is still kept
    EXPECT_EQ(TextLayout(kLong, o).lineCount(), 1);
}

TEST(TextLayoutTest, EmptyTextHasNoLines) {
    TextLayout t("", boxed(100));
    EXPECT_EQ(t.lineCount(), 0);
    EXPECT_EQ(t.size(), Size(0, 0));
}

TEST(TextLayoutTest, CjkTextWrapsBetweenCharactersWithTheFallbackFont) {
    const std::string text = "启动页面未配置或页面不存在，无法正常启动";
    TextLayout t(text, boxed(100));
    EXPECT_GT(t.lineCount(), 1);
    EXPECT_LE(t.size().width, 100);
    // Every character got a glyph of real width (no empty boxes of zero size).
    TextLayout one("启", boxed(0));
    EXPECT_GT(one.size().width, 10);
}

TEST(TextLayoutTest, AlignmentMovesLinesInsideTheWidth) {
    TextLayoutOptions o = boxed(200);
    o.alignment = TextAlignment::Center;
    TextLayout centred("Hi", o);
    const auto& f = centred.lines()[0].frame;
    EXPECT_NEAR(f.origin.x, (200 - f.size.width) / 2, 1e-3);  // pango units are 1/1024 point
    o.alignment = TextAlignment::Right;
    TextLayout right("Hi", o);
    EXPECT_NEAR(right.lines()[0].frame.maxX(), 200, 1e-3);
}

TEST(TextLayoutTest, LineSpacingAddsBetweenLines) {
    TextLayoutOptions o = boxed(100);
    o.lineSpacing = 6;
    TextLayout spaced(kLong, o);
    TextLayout plain(kLong, boxed(100));
    EXPECT_NEAR(spaced.size().height - plain.size().height, 6 * (plain.lineCount() - 1), 1e-6);
}

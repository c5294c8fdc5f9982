#include "plat/AttributedString.h"
#include "plat/FrameTypesetter.h"
#include "plat/Bitmap.h"
#include "plat/GraphicsContext.h"
#include "plat/Image.h"
#include "plat/TextEngine.h"
#include "plat/TextLayout.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

TextAttributes textIn(double size, std::optional<Color> color = std::nullopt) {
    TextAttributes t;
    t.font = Font::systemFontOfSize(size);
    t.foregroundColor = color;
    ParagraphStyle p;
    p.lineBreakMode = LineBreakMode::ByCharWrapping;
    p.lineSpacing = 6;
    t.paragraphStyle = p;
    return t;
}

const std::string kText = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";

TEST(FrameTypesetter, FillsARectangleLineByLineWithOriginsFromTheBottom) {
    AttributedString s(kText, textIn(16));
    TypesetFrame frame(s, Size(200, 1000));
    // The same lines as a plain layout of the text.
    TextLayoutOptions o;
    o.font = Font::systemFontOfSize(16);
    o.width = 200;
    o.lineBreakMode = LineBreakMode::ByCharWrapping;
    o.lineSpacing = 6;
    TextLayout plain(kText, o);
    ASSERT_EQ(frame.lines().size(), static_cast<std::size_t>(plain.lineCount()));
    ASSERT_GE(frame.lines().size(), 3u);
    std::size_t next = 0;
    for (std::size_t i = 0; i < frame.lines().size(); ++i) {
        const auto& line = frame.lines()[i];
        EXPECT_EQ(line->range().location, next);
        next = line->range().end();
        EXPECT_NEAR(frame.origins()[i].y, 1000 - plain.lines()[i].baseline, 1e-6);
        EXPECT_NEAR(line->ascent(), plain.lines()[i].ascent, 1e-6);
        EXPECT_NEAR(line->descent(), plain.lines()[i].descent, 1e-6);
        EXPECT_LE(line->width(), 200);
        EXPECT_EQ(line->leading(), 0);
    }
    EXPECT_EQ(next, s.length());
    // Lines whose bottom falls below a short rectangle are left out.
    TypesetFrame shortFrame(s, Size(200, 30));
    EXPECT_EQ(shortFrame.lines().size(), 1u);
}

TEST(FrameTypesetter, SplitsRunsAtCustomKeysAndKeepsInlineObjects) {
    AttributedString s("hello world", textIn(16));
    s.addCustomAttribute("k", Value(std::string("a")), Range{0, 3});
    s.addCustomAttribute("k", Value(std::string("b")), Range{3, 2});
    TextAttachment box;
    box.size = Size(23, 23);
    box.ascent = 23;
    AttributedString picture = AttributedString::withAttachment(box, textIn(16));
    s.append(picture);
    TypesetFrame frame(s, Size(500, 100));
    ASSERT_EQ(frame.lines().size(), 1u);
    const auto& runs = frame.lines()[0]->runs();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].range, (Range{0, 3}));
    EXPECT_EQ(runs[0].attributes.custom.find("k")->asString(), "a");
    EXPECT_EQ(runs[1].range, (Range{3, 2}));
    EXPECT_EQ(runs[2].range, (Range{5, 6}));
    EXPECT_EQ(runs[3].range, (Range{11, 1}));
    EXPECT_DOUBLE_EQ(runs[3].width, 23);
    EXPECT_DOUBLE_EQ(runs[3].ascent, 23);
    EXPECT_DOUBLE_EQ(runs[0].position.x, 0);
    EXPECT_NEAR(runs[1].position.x, runs[0].width, 1e-9);
    EXPECT_GE(frame.lines()[0]->ascent(), 23);
    double total = 0;
    for (const auto& r : runs) total += r.width;
    EXPECT_NEAR(total, frame.lines()[0]->width(), 1e-6);
}

TEST(FrameTypesetter, TruncatesALineWithATokenAndDrawsRuns) {
    AttributedString s(kText, textIn(16, Color::black()));
    TypesetFrame frame(s, Size(200, 1000));
    const auto& line = frame.lines()[0];
    auto token = TypesetLine::lineOfString(AttributedString("\xE2\x80\xA6", textIn(16)));
    ASSERT_TRUE(token);
    const Rect bounds = token->glyphPathBounds();
    EXPECT_GT(bounds.size.width, 0);
    EXPECT_GT(bounds.size.height, 0);
    // A line that fits comes back unchanged.
    EXPECT_EQ(TypesetLine::truncatedLine(line, 500, token), line);
    auto cut = TypesetLine::truncatedLine(line, 150, token);
    ASSERT_TRUE(cut);
    EXPECT_LE(cut->width(), 150 + 1e-6);
    const std::string shown = cut->string();
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ(shown.substr(0, 3), "abc");
    EXPECT_EQ(cut->range().location, line->range().location);

    // Drawing a run in a context whose y axis points up puts ink above the baseline.
    auto ctx = GraphicsContext::makeImageContext(Size(220, 40), true, 1);
    ctx->setFillColor(Color::white());
    ctx->fillRect(Rect(0, 0, 220, 40));
    ctx->concat(AffineTransform(1, 0, 0, -1, 0, 40));
    line->drawRun(0, *ctx, Point(0, 10));
    auto image = ctx->makeImage();
    int dark = 0, below = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 220; ++x) {
            const Color c = image->bitmap().colorAt(x, y);
            if (c.r < 0.5) (y < 30 ? dark : below)++;
        }
    EXPECT_GT(dark, 50);
    EXPECT_LT(below, dark / 4);  // only descenders reach below the baseline
}

}  // namespace

namespace {

TEST(FrameTypesetter, RangesCountUtf16UnitsOfWideAndCjkText) {
    const std::string text =
        "你好世界\xF0\x9F\x98\x80"
        "abc 你好世界你好世界你好世界你好世界你好世界";
    AttributedString s(text, textIn(16));
    s.addCustomAttribute("k", Value(std::string("emoji")), Range{4, 2});
    TypesetFrame frame(s, Size(120, 1000));
    ASSERT_GE(frame.lines().size(), 2u);
    std::size_t covered = 0;
    for (const auto& line : frame.lines())
        for (const auto& run : line->runs()) {
            EXPECT_EQ(run.range.location, covered);
            covered = run.range.end();
            if (run.range.location == 4) {
                EXPECT_EQ(run.range.length, 2u);
                EXPECT_TRUE(run.attributes.custom.find("k"));
            }
        }
    EXPECT_EQ(covered, s.length());
}

}  // namespace

#include "plat/AttributedString.h"
#include "plat/GraphicsContext.h"
#include "plat/Image.h"
#include "plat/Label.h"
#include "plat/Renderer.h"
#include "plat/TextLayout.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

TextAttributes red() {
    TextAttributes a;
    a.foregroundColor = Color::red();
    return a;
}

}  // namespace

TEST(AttributedStringTest, RunsMergeAndCountUtf16) {
    // "客服电话：" (5 units) + "😀" (2 units) + "400-100"
    AttributedString s(
        "\xE5\xAE\xA2\xE6\x9C\x8D\xE7\x94\xB5\xE8\xAF\x9D\xEF\xBC\x9A\xF0\x9F\x98\x80"
        "400-100");
    EXPECT_EQ(s.length(), 14u);
    s.addAttributes(red(), Range{7, 7});
    TextAttributes bold;
    bold.font = Font::boldSystemFontOfSize(13);
    s.addAttributes(bold, Range{5, 4});
    const auto runs = s.runs();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].first, (Range{0, 5}));
    EXPECT_EQ(runs[1].first, (Range{5, 2}));
    EXPECT_EQ(runs[2].first, (Range{7, 2}));
    EXPECT_TRUE(runs[2].second.font && runs[2].second.foregroundColor) << "merged";
    EXPECT_EQ(runs[3].first, (Range{9, 5}));
    Range effective;
    EXPECT_EQ(s.attributesAtIndex(10, &effective).foregroundColor, Color::red());
    EXPECT_EQ(effective, (Range{9, 5}));
    EXPECT_EQ(s.attributedSubstring(Range{7, 3}).string(), "400");
    // Equal neighbours fold into one run again.
    s.setAttributes({}, Range{0, 14});
    EXPECT_EQ(s.runs().size(), 1u);
    s.replaceCharactersInRange(Range{7, 3}, "800");
    EXPECT_EQ(s.attributedSubstring(Range{7, 7}).string(), "800-100");
}

TEST(AttributedStringTest, LayoutHonoursFontsAttachmentsAndRuns) {
    TextLayoutOptions o;
    o.font = Font::systemFontOfSize(14);
    const Size plain = TextLayout(AttributedString("ab"), o).size();
    AttributedString big("ab");
    TextAttributes large;
    large.font = Font::systemFontOfSize(28);
    big.addAttributes(large, Range{1, 1});
    EXPECT_GT(TextLayout(big, o).size().height, plain.height * 1.5);

    // An attachment keeps its width and raises the line to its ascent.
    AttributedString withFace("a");
    withFace.append(AttributedString::withAttachment({Size(23, 23), 23, 0, nullptr}));
    withFace.appendText("b");
    TextLayout faced(withFace, o);
    ASSERT_EQ(faced.lineCount(), 1);
    EXPECT_NEAR(faced.size().width - plain.width, 23, 0.01);
    EXPECT_NEAR(faced.lines()[0].ascent, 23, 0.01);
    const auto& runs = faced.lines()[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].byteBegin, 1u);
    EXPECT_NEAR(runs[1].frame.size.width, 23, 0.01);
    EXPECT_EQ(faced.byteIndexAtPoint(Point(runs[1].frame.midX(), 10)), 1u);
}

TEST(AttributedStringTest, TruncatedRunsKeepTheirAttributes) {
    AttributedString s("short ");
    s.appendText("and a long red tail that will not fit", red());
    TextLayoutOptions o;
    o.font = Font::systemFontOfSize(17);
    o.width = 150;
    o.numberOfLines = 1;
    o.lineBreakMode = LineBreakMode::ByTruncatingTail;
    TextLayout t(s, o);
    ASSERT_TRUE(t.isTruncated());
    const auto& runs = t.lines()[0].runs;
    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(runs.back().isEllipsis);
    EXPECT_EQ(s.attributesAtByte(runs.back().byteBegin).foregroundColor, Color::red());
}

TEST(AttributedStringTest, LabelDrawsColouredRunsAndAttachmentImages) {
    auto ctx = GraphicsContext::makeImageContext(Size(10, 10), false, 1);
    ctx->setFillColor(Color::blue());
    ctx->fillRect(Rect(0, 0, 10, 10));
    auto square = ctx->makeImage();
    AttributedString s("\xE2\x96\x88\xE2\x96\x88");  // two full blocks
    s.addAttributes(red(), Range{1, 1});
    s.append(AttributedString::withAttachment({Size(10, 10), 10, 0, square}));
    auto label = std::make_shared<Label>(Rect(0, 0, 100, 30));
    label->setBackgroundColor(Color::white());
    label->setAttributedText(s);
    EXPECT_EQ(label->text(), s.string());
    auto image = Renderer::renderView(*label, 1);
    ASSERT_TRUE(image);
    const auto& line = label->currentLayout().lines()[0];
    const double y = (30 - label->currentLayout().size().height) / 2;
    auto colourAt = [&](const TextRun& r, double dy) {
        return image->bitmap().colorAt(static_cast<int>(r.frame.midX()), static_cast<int>(y + r.baseline + dy));
    };
    ASSERT_EQ(line.runs.size(), 3u);
    EXPECT_EQ(colourAt(line.runs[0], -5), Color::black());
    EXPECT_EQ(colourAt(line.runs[1], -5), Color::red());
    EXPECT_EQ(colourAt(line.runs[2], -5), Color::blue());
    label->setText("plain");
    EXPECT_FALSE(label->attributedText());
}

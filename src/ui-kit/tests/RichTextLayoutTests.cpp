// Rich-text layout: lines and glyph runs at width 200 in the system font of
// 16 points with a line spacing of 6, checked against pango directly.

#include "plat/PangoSupport.h"
#include "plat/TextEngine.h"
#include "ui-kit/tests/RichTextSupport.h"

namespace uikit_test {
namespace {

using RichTextLayoutTest = RichTextTest;

bool endsWithEllipsis(const std::shared_ptr<MUILine>& line) {
    const std::string text = line->ctLine->string();
    return text.size() >= 3 && text.compare(text.size() - 3, 3, "\xE2\x80\xA6") == 0;
}

// Letters without spaces fill every line to the width.
const std::string kFiveLines =
    "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"
    "abcdefghijklmnopqrstuvwxyz";

TEST_F(RichTextLayoutTest, AMentionOnTheSecondLineMatchesPango) {
    const std::string before = "Hello there, this text is long enough that ";
    auto mention = MUIAtFriendElement::elementWithFriendId("7", "@Alice");
    auto doc = layout({MUITextElement::elementWithText(before), mention, MUITextElement::elementWithText(" ends.")});
    ASSERT_GE(doc->frame->lines.size(), 2u);

    // Pango alone: the same text, font, width, wrapping and spacing.
    double pangoX = 0, pangoTop = 0;
    int pangoLine = -1;
    {
        auto& engine = plat::TextEngine::shared();
        auto guard = engine.lock();
        auto l = plat::pango::newLayout();
        auto desc = plat::pango::fontDescription(plat::Font::systemFontOfSize(16));
        pango_layout_set_font_description(l.get(), desc.get());
        const std::string all = before + "@Alice ends.";
        pango_layout_set_text(l.get(), all.c_str(), -1);
        pango_layout_set_width(l.get(), 200 * PANGO_SCALE);
        pango_layout_set_wrap(l.get(), PANGO_WRAP_CHAR);
        pango_layout_set_spacing(l.get(), 6 * PANGO_SCALE);
        PangoRectangle pos;
        pango_layout_index_to_pos(l.get(), static_cast<int>(before.size()), &pos);
        int x = 0;
        pango_layout_index_to_line_x(l.get(), static_cast<int>(before.size()), FALSE, &pangoLine, &x);
        pangoX = plat::pango::fromPango(x);
        pangoTop = plat::pango::fromPango(pos.y);
    }
    ASSERT_EQ(pangoLine, 1) << "the mention should start the text's second line";

    std::shared_ptr<MUIGlyphRun> run;
    for (const auto& g : doc->frame->lines[1]->glyphRuns)
        if (g->className() == "MUIAtFriendGlyphRun") run = g;
    ASSERT_TRUE(run);
    EXPECT_NEAR(run->origin.x, pangoX, 1e-6);
    const double top = doc->size().height - run->origin.y - run->size.height;
    EXPECT_NEAR(top, pangoTop, 1e-6);

    // The size: the widest line by the first line's origin y plus its ascent, descent and leading.
    double widest = 0;
    for (const auto& l : doc->frame->lines) widest = std::max(widest, l->size.width);
    const auto& first = doc->frame->lines.front();
    EXPECT_DOUBLE_EQ(doc->size().width, widest);
    EXPECT_DOUBLE_EQ(doc->size().height, first->origin.y + first->ascent + first->descent + first->leading);
    EXPECT_DOUBLE_EQ(doc->frame->lines.back()->origin.y, 0);
    EXPECT_LE(doc->size().width, 200);
}

TEST_F(RichTextLayoutTest, ALineLimitKeepsLinesAndEndsTheLastInAnEllipsis) {
    auto all = layoutText(kFiveLines);
    ASSERT_EQ(all->frame->lines.size(), 5u);

    auto two = layoutText(kFiveLines, 2);
    ASSERT_EQ(two->frame->lines.size(), 2u);
    const auto& last = two->frame->lines[1];
    const auto& runs = last->ctLine->runs();
    ASSERT_FALSE(runs.empty());
    // The truncated line is a line of its own string: what was kept, then "…".
    EXPECT_LE(last->size.width, 200);
    EXPECT_TRUE(endsWithEllipsis(last)) << last->ctLine->string();
    EXPECT_FALSE(endsWithEllipsis(two->frame->lines[0]));
    EXPECT_LT(last->ctLine->range().length, all->frame->lines[1]->ctLine->range().length + 1);
    EXPECT_EQ(two->frame->lines[0]->origin.y, two->size().height - two->frame->lines[0]->size.height);
    EXPECT_DOUBLE_EQ(two->size().width, std::max(all->frame->lines[0]->size.width, all->frame->lines[1]->size.width));

    // At or above the line count, nothing is truncated.
    for (std::size_t limit : {5u, 9u}) {
        auto kept = layoutText(kFiveLines, limit);
        ASSERT_EQ(kept->frame->lines.size(), 5u);
        EXPECT_EQ(kept->frame->lines[4]->ctLine->range(), all->frame->lines[4]->ctLine->range());
        EXPECT_FALSE(endsWithEllipsis(kept->frame->lines[4]));
    }
    // A short second line stays as it is.
    auto shortSecond = layoutText("The quick brown fox jumps over\nlazy\ndogs\nagain", 2);
    ASSERT_EQ(shortSecond->frame->lines.size(), 2u);
    auto shortAll = layoutText("The quick brown fox jumps over\nlazy\ndogs\nagain");
    EXPECT_EQ(shortSecond->frame->lines[1]->ctLine->string(), shortAll->frame->lines[1]->ctLine->string());
    EXPECT_FALSE(endsWithEllipsis(shortSecond->frame->lines[1]));
}

TEST_F(RichTextLayoutTest, TheEllipsisTakesTheAttributesOfTheLastTextCharacter) {
    // "x" and eight emoticons fill the first line; "y" and eight more the second.
    auto doc = layoutText(secondLineEndsInEmoticons(), 2);
    ASSERT_EQ(doc->frame->lines.size(), 2u);
    const auto& line = doc->frame->lines[1];
    ASSERT_GE(line->glyphRuns.size(), 2u);
    const auto& token = line->glyphRuns.back();
    // The last run is the "…", drawn by the text element of "y" in its text attributes.
    EXPECT_TRUE(endsWithEllipsis(line)) << line->ctLine->string();
    EXPECT_EQ(token->className(), "MUITextGlyphRun");
    EXPECT_EQ(token->element()->text(), "y");
    const auto& engineRuns = line->ctLine->runs();
    EXPECT_FALSE(engineRuns.back().attributes.attachment);
    EXPECT_EQ(engineRuns.back().attributes.font, plat::Font::systemFontOfSize(16));
    EXPECT_EQ(line->glyphRuns[line->glyphRuns.size() - 2]->className(), "MUIFaceGlyphRun");
    EXPECT_LE(line->size.width, 200);
}

TEST_F(RichTextLayoutTest, LinksThatWrapStartOncePerLineAndPhoneNumbersStartTwice) {
    auto web = layout({MUITextElement::elementWithText("visit http://www.example.com/long/path now")});
    ASSERT_GE(web->frame->lines.size(), 2u);
    std::vector<std::shared_ptr<MUITextGlyphRun>> starts;
    for (const auto& line : web->frame->lines) {
        double linkWidth = 0;
        std::shared_ptr<MUITextGlyphRun> start;
        for (const auto& g : line->glyphRuns) {
            auto t = std::dynamic_pointer_cast<MUITextGlyphRun>(g);
            if (!t || (!t->hasLinkElement && !t->isSubLinkElement)) continue;
            if (t->hasLinkElement) start = t;
            linkWidth += t->size.width;
        }
        if (start) {
            EXPECT_NEAR(start->allLinkGlyphRunWidth, linkWidth, 1e-9);
            starts.push_back(start);
        }
    }
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_GT(starts[0]->allLinkGlyphRunWidth, 0);
    EXPECT_GT(starts[1]->allLinkGlyphRunWidth, 0);

    auto phone = layout({MUITextElement::elementWithText("+86 138 0013 8000")});
    ASSERT_EQ(phone->frame->lines.size(), 1u);
    const auto& runs = phone->frame->lines[0]->glyphRuns;
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& g : runs) {
        auto t = std::dynamic_pointer_cast<MUITextGlyphRun>(g);
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->hasLinkElement);
        EXPECT_DOUBLE_EQ(t->allLinkGlyphRunWidth, t->size.width);
    }
    EXPECT_FALSE(phone->frame->lines[0]->ctLine->runs()[0].attributes.foregroundColor !=
                 plat::Color::black());  // the "+" keeps the text's colour
    EXPECT_EQ(phone->frame->lines[0]->ctLine->runs()[1].attributes.foregroundColor, MUITextElement::defaultLinkColor());
}

TEST_F(RichTextLayoutTest, PicturesTakeTheirBoxesAndElementsKeepTheirFirstLayout) {
    writePicture("photo.png", 300, 150);
    auto image = MUIImageElement::elementWithImageName("photo.png", plat::Size(135, 135));
    auto doc = layout({MUITextElement::elementWithText("a"), image});
    const auto& runs = doc->frame->lines[0]->glyphRuns;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1]->className(), "MUIImageGlyphRun");
    EXPECT_DOUBLE_EQ(runs[1]->size.width, 135);
    EXPECT_DOUBLE_EQ(runs[1]->ascent, 67.5);
    EXPECT_DOUBLE_EQ(runs[1]->descent, 0);
    EXPECT_GE(doc->frame->lines[0]->ascent, 67.5);

    // An image that arrives after the first layout gets its box at the next.
    auto later = MUIImageElement::elementWithKey("k", false, plat::Size(50, 50));
    auto pending = layout({later});
    EXPECT_DOUBLE_EQ(pending->frame->lines[0]->glyphRuns[0]->size.width, 0);
    later->image = image->image;
    pending->build();
    EXPECT_DOUBLE_EQ(pending->frame->lines[0]->glyphRuns[0]->size.width, 50);
    EXPECT_DOUBLE_EQ(pending->frame->lines[0]->glyphRuns[0]->ascent, 25);

    // Codec emoticons are 23 x 23 whatever their picture.
    auto face = layoutText("[sys:1]");
    EXPECT_DOUBLE_EQ(face->frame->lines[0]->glyphRuns[0]->size.width, 23);
    EXPECT_DOUBLE_EQ(face->frame->lines[0]->glyphRuns[0]->ascent, 23);

    // A second layout under another document font changes nothing.
    auto elements = *MUIRichTextCodec::separateRichText("Some words [sys:1] and www.example.com");
    auto first = layout(elements);
    const plat::Size size = first->size();
    auto second = layout(elements, 0, 30);
    EXPECT_EQ(second->size(), size);
}

TEST_F(RichTextLayoutTest, EmptyDocumentsAndRunsWithoutElements) {
    auto empty = layout({});
    EXPECT_TRUE(empty->frame->lines.empty());
    EXPECT_EQ(empty->size(), plat::Size(0, 0));
    auto unset = std::make_shared<MUIDocument>();
    EXPECT_EQ(unset->size(), plat::Size(0, 0));
    unset->addElement(MUITextElement::elementWithText("x"));  // no list: nothing
    EXPECT_FALSE(unset->childElements);

    // A text taller than the rectangle loses the lines that do not fit, without "…".
    auto doc = std::make_shared<MUIDocument>();
    doc->childElements = std::make_shared<std::vector<std::shared_ptr<MUIElement>>>();
    doc->addElement(MUITextElement::elementWithText(kFiveLines));
    doc->builder = MUIAttributedStringBuilder::initWithDocument(doc, plat::Size(200, 50));
    doc->build();
    ASSERT_FALSE(doc->frame->lines.empty());
    EXPECT_LT(doc->frame->lines.size(), 5u);
    EXPECT_LE(doc->size().height, 50);
    EXPECT_EQ(doc->builder->attributeString.string(), kFiveLines);
}

}  // namespace
}  // namespace uikit_test

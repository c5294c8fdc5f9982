// Rich-text views: the document view's drawing and overlays, link buttons
// that light together, the chat image view, and renders checked by pixel.

#include "plat/ActivityIndicatorView.h"
#include "plat/TestDriver.h"
#include "ui-kit/tests/RichTextSupport.h"

#include <map>

namespace uikit_test {
namespace {

/// Answers link buttons for links and mentions, chat image views for images and
/// animated emoticons, and counts every question.
struct Delegate : MUIDocumentViewDelegate {
    std::map<const MUIElement*, int> asked;
    std::vector<std::weak_ptr<plat::View>> made;
    std::shared_ptr<plat::View> viewForElement(const std::shared_ptr<MUIElement>& e) override {
        ++asked[e.get()];
        std::shared_ptr<plat::View> v;
        if (auto link = std::dynamic_pointer_cast<MUILinkElement>(e)) {
            auto b = std::make_shared<MUILinkButton>();
            b->element = link;
            b->cornerRadius = 3;
            b->highlightColor = plat::Color(0.5, 0.5, 0.5, 0.3);
            v = b;
        } else if (auto image = std::dynamic_pointer_cast<MUIImageElement>(e)) {
            auto c = std::make_shared<MUIChatImageView>();
            c->showImageElement(image);
            v = c;
        } else if (std::dynamic_pointer_cast<MUIFaceElement>(e)) {
            v = std::make_shared<MUIChatImageView>();
        }
        if (v) made.push_back(v);
        return v;
    }
};

class RichTextViewTest : public RichTextTest {
protected:
    std::shared_ptr<MUIDocumentView> documentView(const std::shared_ptr<MUIDocument>& doc) {
        auto view = std::make_shared<MUIDocumentView>(plat::Rect(plat::Point(0, 0), doc->size()));
        view->setBackgroundColor(plat::Color::white());
        view->document = doc;
        view->delegate = delegate_;
        return view;
    }
    /// One drawing pass, then the queued removals and placements.
    static void redraw(plat::View& view) {
        plat::Renderer::renderView(view, 1);
        plat::test::runPending();
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> overlays(const plat::View& view) {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& v : view.subviews())
            if (auto t = std::dynamic_pointer_cast<T>(v)) out.push_back(t);
        return out;
    }
    std::shared_ptr<Delegate> delegate_ = std::make_shared<Delegate>();
};

TEST_F(RichTextViewTest, RedrawingAsksAgainAndLeavesOneSetOfOverlays) {
    writePicture("photo.png", 300, 150);
    auto mention = MUIAtFriendElement::elementWithFriendId("7", "@Alice");
    auto image = MUIImageElement::elementWithImageName("photo.png", plat::Size(60, 60));
    auto text = MUITextElement::elementWithText("go to www.example.com now ");
    auto doc = layout({text, mention, image});
    auto view = documentView(doc);

    redraw(*view);
    const auto once = delegate_->asked;
    EXPECT_EQ(once.at(mention.get()), 1);
    EXPECT_EQ(once.at(image.get()), 1);
    ASSERT_EQ(text->linkElementArray.size(), 1u);
    EXPECT_EQ(once.at(text->linkElementArray[0].get()), 1);
    const std::size_t subviews = view->subviews().size();
    EXPECT_EQ(subviews, 3u);

    redraw(*view);
    for (const auto& [element, count] : once) EXPECT_EQ(delegate_->asked.at(element), 2 * count);
    EXPECT_EQ(view->subviews().size(), subviews);
    // The overlays of the first pass are gone.
    std::size_t alive = 0;
    for (const auto& w : delegate_->made)
        if (auto v = w.lock(); v && v->superview()) ++alive;
    EXPECT_EQ(alive, subviews);

    // The mention's button stands over its run, widened to whole points.
    auto buttons = overlays<MUILinkButton>(*view);
    std::shared_ptr<MUILinkButton> forMention;
    for (const auto& b : buttons)
        if (b->element == mention) forMention = b;
    ASSERT_TRUE(forMention);
    std::shared_ptr<MUIGlyphRun> run;
    for (const auto& l : doc->frame->lines)
        for (const auto& g : l->glyphRuns)
            if (g->element() == mention) run = g;
    ASSERT_TRUE(run);
    const plat::Rect f = forMention->frame();
    EXPECT_DOUBLE_EQ(f.origin.x, std::floor(run->origin.x));
    EXPECT_DOUBLE_EQ(f.origin.y, std::floor(doc->size().height - run->origin.y - run->size.height));
    EXPECT_DOUBLE_EQ(f.maxX(), std::ceil(run->origin.x + run->size.width));
}

TEST_F(RichTextViewTest, AWrappedLinkGetsTwoButtonsThatLightTogether) {
    auto doc =
        layout({MUITextElement::elementWithText("visit http://www.example.com/long/path now\n"
                                                "ab.com or ab.com")});
    auto view = documentView(doc);
    auto root = std::make_shared<plat::ViewController>();
    root->view()->setBackgroundColor(plat::Color::white());
    view->setFrame(plat::Rect(plat::Point(10, 100), doc->size()));
    root->view()->addSubview(view);
    showWindow(root);
    redraw(*view);

    auto buttons = overlays<MUILinkButton>(*view);
    std::map<MUILinkElement*, std::vector<std::shared_ptr<MUILinkButton>>> byLink;
    for (const auto& b : buttons) byLink[b->element.get()].push_back(b);
    std::vector<std::shared_ptr<MUILinkButton>> wrapped, single;
    for (auto& [link, list] : byLink) {
        if (list.size() == 2)
            wrapped = list;
        else if (list.size() == 1)
            single.push_back(list.front());
    }
    ASSERT_EQ(wrapped.size(), 2u) << "the long address wraps onto a second line";
    ASSERT_EQ(single.size(), 2u);
    EXPECT_EQ(single[0]->element->linkText, single[1]->element->linkText);  // same text, two links

    wrapped[0]->setHighlighted(true);
    EXPECT_TRUE(wrapped[1]->isHighlighted());
    EXPECT_FALSE(single[0]->isHighlighted());
    wrapped[0]->setHighlighted(false);
    EXPECT_FALSE(wrapped[1]->isHighlighted());
    wrapped[1]->setHighlighted(true);
    EXPECT_TRUE(wrapped[0]->isHighlighted());
    wrapped[1]->setHighlighted(false);
    EXPECT_FALSE(wrapped[0]->isHighlighted());

    single[0]->setHighlighted(true);
    EXPECT_FALSE(single[1]->isHighlighted());
    single[0]->setHighlighted(false);

    // A real tap lights and releases: both parts end dark.
    plat::TestDriver driver;
    EXPECT_TRUE(driver.tap(*wrapped[0]));
    EXPECT_FALSE(wrapped[0]->isHighlighted());
    EXPECT_FALSE(wrapped[1]->isHighlighted());
}

TEST_F(RichTextViewTest, TheChatImageViewFollowsTheDownloadStatus) {
    writePicture("photo.png", 300, 150);
    writePicture("card_giftip.png", 30, 16, plat::Color::green());
    auto element = MUIImageElement::elementWithImageName("photo.png", plat::Size(135, 135));
    auto view = std::make_shared<MUIChatImageView>(plat::Rect(0, 0, 135, 68));
    view->showImageElement(element);
    EXPECT_EQ(view->imageView->image(), element->image);
    EXPECT_FALSE(view->indicator->isHidden());
    EXPECT_TRUE(view->indicator->isAnimating());

    element->setDownloadStatus(1);
    plat::test::runPending();
    EXPECT_FALSE(view->indicator->isHidden());
    EXPECT_TRUE(view->indicator->isAnimating());

    element->setDownloadStatus(2);
    plat::test::runPending();
    EXPECT_TRUE(view->indicator->isHidden());
    EXPECT_FALSE(view->indicator->isAnimating());

    view->indicator->setHidden(false);  // 2 -> 2 is no change: nothing is shown again
    element->setDownloadStatus(2);
    plat::test::runPending();
    EXPECT_FALSE(view->indicator->isHidden());

    // Changes from another thread reach the view on the main queue.
    std::thread([element] { element->setDownloadStatus(0); }).join();
    view->indicator->setHidden(true);
    plat::test::runPending();
    EXPECT_FALSE(view->indicator->isHidden());

    // Bound to another element, the view stops hearing the first.
    auto other = MUIImageElement::elementWithKey("k", false, plat::Size(10, 10));
    view->showImageElement(other);
    other->setDownloadStatus(5);
    plat::test::runPending();
    EXPECT_TRUE(view->indicator->isHidden());
    element->setDownloadStatus(1);
    plat::test::runPending();
    EXPECT_TRUE(view->indicator->isHidden());

    // The animated-picture tag, at the image's bottom-right corner, only when asked for.
    view->layoutSubviews();
    EXPECT_TRUE(view->gifTagView->isHidden());
    other->isShowGifTag = true;
    view->layoutSubviews();
    EXPECT_FALSE(view->gifTagView->isHidden());
    EXPECT_EQ(view->gifTagView->frame(), plat::Rect(105, 52, 30, 16));

    // A tap tells the delegate the bound element.
    struct Taps : MUIChatImageViewDelegate {
        std::vector<std::shared_ptr<MUIImageElement>> seen;
        void imageViewDidClick(const std::shared_ptr<MUIImageElement>& e) override { seen.push_back(e); }
    };
    auto taps = std::make_shared<Taps>();
    view->delegate = taps;
    view->tapButton()->sendActionsForControlEvents(plat::ControlEvents::TouchUpInside);
    ASSERT_EQ(taps->seen.size(), 1u);
    EXPECT_EQ(taps->seen[0], other);
}

TEST_F(RichTextViewTest, StillEmoticonsAreDrawnAnimatedOnesGetAView) {
    auto still = MUIFaceElement::elementWithKey("MUISmileyBundle.bundle/smile.png", false);
    still->entitySize = plat::Size(23, 23);
    auto animated = MUIFaceElement::elementWithKey("MUISmileyBundle.bundle/smile.png", true);
    animated->entitySize = plat::Size(23, 23);
    auto doc = layout({MUITextElement::elementWithText("a"), still, MUITextElement::elementWithText("b"), animated});
    auto view = documentView(doc);
    redraw(*view);
    EXPECT_EQ(delegate_->asked.count(still.get()), 0u);
    EXPECT_EQ(delegate_->asked.at(animated.get()), 1);
    auto views = overlays<MUIChatImageView>(*view);
    ASSERT_EQ(views.size(), 1u);
    std::shared_ptr<MUIGlyphRun> run = doc->frame->lines[0]->glyphRuns.back();
    EXPECT_EQ(views[0]->frame(), plat::Rect(run->origin.x, doc->size().height - run->origin.y - 23, 23, 23));

    // Without a delegate, nothing is laid over the text.
    view->delegate.reset();
    redraw(*view);
    EXPECT_TRUE(view->subviews().empty());
}

TEST_F(RichTextViewTest, RendersLinksEmoticonsAndALitButton) {
    auto text = MUITextElement::elementWithText("Call www.example.com now ");
    auto elements = *MUIRichTextCodec::separateRichText("smile [sys:1] ok");
    elements.insert(elements.begin(), text);
    auto doc = layout(elements);
    auto view = documentView(doc);
    auto root = std::make_shared<plat::ViewController>();
    root->view()->setBackgroundColor(plat::Color::white());
    view->setFrame(plat::Rect(plat::Point(20, 120), doc->size()));
    root->view()->addSubview(view);
    showWindow(root);
    redraw(*view);
    auto buttons = overlays<MUILinkButton>(*view);
    ASSERT_EQ(buttons.size(), 1u);
    buttons[0]->setHighlighted(true);

    const std::string dir = std::string(APP_BINARY_DIR) + "/renders/ui-kit";
    std::filesystem::create_directories(dir);
    const std::string png = dir + "/rich-text-document.png";
    ASSERT_TRUE(plat::Renderer::renderViewToPNG(*view, png, 1).ok());
    renderKeyWindow("rich-text-window");

    // The link's characters: the link colour under them (glyphs and underline).
    std::shared_ptr<MUITextGlyphRun> linkRun;
    std::shared_ptr<MUIGlyphRun> faceRun;
    for (const auto& l : doc->frame->lines)
        for (const auto& g : l->glyphRuns) {
            if (auto t = std::dynamic_pointer_cast<MUITextGlyphRun>(g); t && t->hasLinkElement) linkRun = t;
            if (g->className() == "MUIFaceGlyphRun") faceRun = g;
        }
    ASSERT_TRUE(linkRun);
    ASSERT_TRUE(faceRun);
    const double h = doc->size().height;
    const plat::Rect linkBox(std::floor(linkRun->origin.x), std::floor(h - linkRun->origin.y - linkRun->size.height),
                             std::floor(linkRun->size.width), std::floor(linkRun->size.height));
    EXPECT_GT(countColor(png, linkBox, "0,144,255", 40), 30);
    // The lit button: grey at 30 % over white where no glyph stands.
    EXPECT_GT(countColor(png, linkBox, "217,217,217", 3), 100);
    const plat::Rect before(0, linkBox.origin.y, std::floor(linkRun->origin.x) - 2, linkBox.size.height);
    EXPECT_EQ(countColor(png, before, "0,144,255", 40), 0);
    EXPECT_LT(countColor(png, before, "217,217,217", 3), 20);  // only the edges of a few glyphs

    // The emoticon's picture inside its 23 x 23 box, nothing of it just outside.
    const plat::Rect faceBox(std::round(faceRun->origin.x), std::round(h - faceRun->origin.y - 23), 23, 23);
    const int white = countColor(png, faceBox, "255,255,255", 2);
    EXPECT_LT(white, 23 * 23 / 2) << "the picture fills much of its box";
    const plat::Rect right(faceBox.maxX() + 1, faceBox.origin.y, 3, 23);
    EXPECT_EQ(countColor(png, right, "255,255,255", 2), 3 * 23);
}

TEST_F(RichTextViewTest, ATruncatedLineEndingInAnEmoticonShowsTheEllipsisAfterIt) {
    auto doc = layoutText(secondLineEndsInEmoticons(), 2);
    auto view = documentView(doc);
    const std::string dir = std::string(APP_BINARY_DIR) + "/renders/ui-kit";
    std::filesystem::create_directories(dir);
    const std::string png = dir + "/rich-text-ellipsis.png";
    ASSERT_TRUE(plat::Renderer::renderViewToPNG(*view, png, 1).ok());
    const auto& line = doc->frame->lines[1];
    const auto& lastFace = line->glyphRuns[line->glyphRuns.size() - 2];
    const auto& token = line->glyphRuns.back();
    const double h = doc->size().height;
    const plat::Rect tokenBox(std::ceil(lastFace->origin.x + lastFace->size.width),
                              std::floor(h - token->origin.y - token->size.height), std::floor(token->size.width),
                              std::floor(token->size.height));
    // Dark dots of the "…" in the text colour after the last emoticon.
    EXPECT_GT(countColor(png, tokenBox, "0,0,0", 90), 3);
}

}  // namespace
}  // namespace uikit_test

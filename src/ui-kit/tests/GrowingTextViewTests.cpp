// The growing text view: growth by typed lines to its limit, height
// notifications, the edit filter, text set from code, the placeholder and the
// line limits across font changes.

#include "UiKitTestSupport.h"
#include "plat/TestDriver.h"
#include "ui-kit/GrowingTextView/MUIGrowingTextView.h"

namespace {

using uikit_test::UiKitTest;

class RecordingGrowingDelegate : public MUIGrowingTextViewDelegate {
public:
    bool growingTextViewShouldChangeTextInRange(MUIGrowingTextView&, plat::Range, const std::string& r) override {
        events.push_back("should change [" + r + "]");
        return true;
    }
    std::optional<bool> growingTextViewShouldReturn(MUIGrowingTextView&) override {
        events.push_back("should return");
        return shouldReturn;
    }
    void growingTextViewWillChangeHeight(MUIGrowingTextView&, float h) override {
        events.push_back("will " + std::to_string(static_cast<int>(h)));
    }
    void growingTextViewDidChangeHeight(MUIGrowingTextView&, float h) override {
        events.push_back("did " + std::to_string(static_cast<int>(h)));
    }
    void growingTextViewDidChange(MUIGrowingTextView&) override { events.push_back("changed"); }
    std::optional<bool> shouldReturn;
    std::vector<std::string> events;
};

class GrowingTextViewTest : public UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        window_ = showWindow();
        // As the common input panel makes it: one line high, 14-point font.
        view_ = MUIGrowingTextView::initWithFrame(plat::Rect(20, 200, 280, 30));
        view_->setFont(plat::Font::systemFontOfSize(14));
        view_->setPlaceholder("Say something");
        view_->internalTextView()->layer().setBorderWidth(1);
        view_->internalTextView()->layer().setBorderColor(plat::Color::lightGray());
        delegate_ = std::make_shared<RecordingGrowingDelegate>();
        view_->setDelegate(delegate_);
        window_->rootViewController()->view()->addSubview(view_);
        plat::test::runPending();
    }
    // The height of n lines in the inner view, measured independently.
    int linesHeight(int n) {
        auto probe = std::make_shared<plat::TextView>(plat::Rect(0, 0, 280, 30));
        probe->setFont(plat::Font::systemFontOfSize(14));
        std::string s = "*";
        for (int i = 1; i < n; ++i) s += "\n*";
        probe->setText(s);
        return static_cast<int>(std::ceil(static_cast<float>(probe->sizeThatFits(probe->frame().size).height)));
    }
    std::shared_ptr<plat::Window> window_;
    std::shared_ptr<MUIGrowingTextView> view_;
    std::shared_ptr<RecordingGrowingDelegate> delegate_;
    plat::TestDriver driver_;
};

TEST_F(GrowingTextViewTest, TypedLinesGrowItToThreeLinesThenItScrolls) {
    const int one = linesHeight(1), two = linesHeight(2), three = linesHeight(3);
    EXPECT_EQ(view_->maxHeight(), three);
    EXPECT_EQ(view_->minHeight(), one) << "the font change measured one line";
    renderKeyWindow("growing-empty-placeholder");
    auto placeholder = view_->internalTextView()->viewWithTag(MUITextViewInternal::kPlaceholderTag);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(plat::TestDriver::textOf(*placeholder), "Say something");
    EXPECT_DOUBLE_EQ(placeholder->alpha(), 1);

    ASSERT_TRUE(driver_.typeText(*view_->internalTextView(), "Hello"));
    EXPECT_DOUBLE_EQ(placeholder->alpha(), 0);
    EXPECT_EQ(view_->frame().size.height, one);
    driver_.typeText(*view_->internalTextView(), "\nsecond");
    EXPECT_EQ(view_->frame().size.height, two);
    driver_.typeText(*view_->internalTextView(), "\nthird");
    EXPECT_EQ(view_->frame().size.height, three);
    renderKeyWindow("growing-three-lines");
    driver_.typeText(*view_->internalTextView(), "\nfourth\nfifth");
    EXPECT_EQ(view_->frame().size.height, three) << "the fifth line keeps the three-line height";
    auto inner = view_->internalTextView();
    EXPECT_TRUE(inner->isScrollEnabled());
    EXPECT_GT(inner->contentOffset().y, 0) << "the inner view scrolled";
    const plat::Rect caret = inner->caretRectForPosition(inner->selectedRange().location);
    EXPECT_GE(caret.origin.y, inner->contentOffset().y);
    EXPECT_LE(caret.origin.y + caret.size.height, inner->contentOffset().y + inner->bounds().size.height + 8)
        << "the caret stays visible";
    // Will and did arrive in that order, did after the 0.1 s animation.
    std::vector<std::string> heights;
    for (auto& e : delegate_->events)
        if (e.rfind("will", 0) == 0 || e.rfind("did", 0) == 0) heights.push_back(e);
    EXPECT_EQ(heights, (std::vector<std::string>{"will " + std::to_string(two), "did " + std::to_string(two),
                                                 "will " + std::to_string(three), "did " + std::to_string(three)}));

    // Clearing returns to minHeight and shows the placeholder.
    view_->setText("");
    plat::test::advance(0.5);
    plat::test::runPending();
    EXPECT_EQ(view_->frame().size.height, view_->minHeight());
    EXPECT_DOUBLE_EQ(placeholder->alpha(), 1);
}

TEST_F(GrowingTextViewTest, WithoutAnimationWillAndDidComeBackToBack) {
    view_->setAllowAnimation(false);
    view_->setText("one\ntwo");
    const int two = linesHeight(2);
    EXPECT_EQ(delegate_->events,
              (std::vector<std::string>{"will " + std::to_string(two), "did " + std::to_string(two), "changed"}))
        << "text set from code refreshes like typing";
}

TEST_F(GrowingTextViewTest, EditFilter) {
    ASSERT_TRUE(driver_.typeText(*view_->internalTextView(), ""));
    delegate_->events.clear();
    // Backspace on an empty text is refused without asking the delegate.
    driver_.pressDelete(*view_->internalTextView());
    EXPECT_TRUE(delegate_->events.empty());
    driver_.typeText(*view_->internalTextView(), "a");
    delegate_->shouldReturn = true;
    driver_.pressReturn(*view_->internalTextView());
    EXPECT_EQ(view_->text(), "a") << "the panel handled return: nothing inserted";
    delegate_->shouldReturn = false;
    driver_.pressReturn(*view_->internalTextView());
    EXPECT_EQ(view_->text(), "a\n");
    // Return only with text: an empty field's return key does nothing.
    view_->setText("");
    view_->setEnablesReturnKeyAutomatically(true);
    delegate_->events.clear();
    EXPECT_FALSE(driver_.pressReturn(*view_->internalTextView()));
    EXPECT_TRUE(delegate_->events.empty());
}

TEST_F(GrowingTextViewTest, LimitsInLinesAndInPointsAcrossFontChanges) {
    auto plain = MUIGrowingTextView::init();
    EXPECT_EQ(plain->minHeight(), 0) << "a zero frame measures nothing";
    plain->setFrame(plat::Rect(0, 0, 280, 0));
    plain->setFont(plat::Font::systemFontOfSize(14));
    EXPECT_EQ(plain->minHeight(), linesHeight(1));

    view_->setMaxHeight(70);
    view_->setFont(plat::Font::systemFontOfSize(18));
    EXPECT_EQ(view_->maxHeight(), 70);
    view_->setMaxNumberOfLines(0);
    EXPECT_EQ(view_->maxHeight(), 70);
    view_->setMaxNumberOfLines(2);
    EXPECT_GT(view_->maxHeight(), 0);
    EXPECT_NE(view_->maxHeight(), 70);
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>

#include "PageKitTestSupport.h"
#include "plat/Bitmap.h"
#include "plat/Image.h"
#include "plat/Label.h"
#include "plat/NavigationController.h"
#include "plat/PageBoard.h"
#include "plat/Renderer.h"
#include "plat/TestDriver.h"
#include "plat/TipsCenter.h"

namespace plat {
namespace {

using pagekit_test::ScreenTest;

class TitledBoard : public PageBoard {
public:
    void handleSignal(PageSignal signal, bool animated) override {
        PageBoard::handleSignal(signal, animated);
        if (signal == PageSignal::CreateViews) {
            view()->setBackgroundColor(Color::white());
            title("Course list");
            auto label = std::make_shared<Label>(Rect(20, 80, 280, 30));
            label->setText("Introduction to statistics");
            view()->addSubview(label);
        }
    }
    void title(const std::string& text) { setTitle(text); }
};

std::shared_ptr<Image> solidImage(int size, std::uint32_t argb) {
    auto bitmap = std::make_shared<Bitmap>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) bitmap->setPixel(x, y, argb);
    return Image::imageWithBitmap(bitmap);
}

std::string renderTo(const std::string& name) {
    const auto dir = std::filesystem::path(APP_BINARY_DIR) / "renders" / "plat_pagekit";
    std::filesystem::create_directories(dir);
    auto image = Renderer::renderKeyWindow();
    EXPECT_TRUE(image);
    const auto path = (dir / name).string();
    if (image) {
        EXPECT_TRUE(Renderer::writePNG(*image, path).ok());
    }
    return path;
}

class TipsTest : public ScreenTest {
protected:
    // A titled board on top of a navigation controller in the key window.
    void SetUp() override {
        ScreenTest::SetUp();
        board = makeBoard<TitledBoard>();
        window = showInWindow(std::make_shared<NavigationController>(board));
        settle();
    }
    std::shared_ptr<TitledBoard> board;
    std::shared_ptr<Window> window;
};

TEST_F(TipsTest, AFailureTipInABoardIsVisibleAndGoneAfterTwoSeconds) {
    TestDriver driver(window);
    auto& tips = TipsCenter::shared();
    tips.showFailure("Network error, try again", board->view());
    auto tip = tips.currentTip(board->view());
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->kind, TipKind::Failure);
    EXPECT_EQ(tip->text, "Network error, try again");
    EXPECT_EQ(tip->host.lock(), board->view());
    EXPECT_TRUE(driver.findByText("Network error, try again"));
    renderTo("board_failure_tip.png");

    // The tip panel is dark where it sits, over the white page.
    auto image = Renderer::renderKeyWindow();
    const auto panel = TestDriver::frameInWindow(*tip->view.lock());
    const double scale = image->pixelWidth() / window->bounds().size.width;
    const auto dark = image->bitmap().colorAt(static_cast<int>((panel.minX() + 4) * scale),
                                              static_cast<int>((panel.minY() + 4) * scale));
    EXPECT_LT(dark.r, 0.4);

    test::advance(1.9);
    EXPECT_TRUE(tips.currentTip(board->view()));
    test::advance(0.2);
    EXPECT_FALSE(tips.currentTip(board->view()));
    EXPECT_FALSE(driver.findByText("Network error, try again"));
}

TEST_F(TipsTest, LoadingStaysUntilDismissedAndANewTipReplacesTheOld) {
    TestDriver driver(window);
    auto& tips = TipsCenter::shared();

    tips.showLoading("Loading...", board->view());
    renderTo("board_loading_tip.png");
    test::advance(30);
    ASSERT_TRUE(tips.currentTip(board->view()));
    EXPECT_EQ(tips.currentTip(board->view())->kind, TipKind::Loading);
    tips.dismiss(board->view());
    EXPECT_FALSE(tips.currentTip(board->view()));
    EXPECT_FALSE(driver.findByText("Loading..."));

    // One tip per host: the new one replaces the old, and the old one's timer
    // does not remove its successor.
    tips.setDefaultSuccessIcon(solidImage(32, 0xFF22AA22));
    tips.showMessage("Saved draft", board->view());
    test::advance(1.5);
    tips.showSuccess("取数完成", board->view());
    EXPECT_FALSE(driver.findByText("Saved draft"));
    EXPECT_TRUE(driver.findByText("取数完成"));
    renderTo("board_success_tip.png");
    test::advance(1.0);
    EXPECT_TRUE(tips.currentTip(board->view())) << "2 s count from the newer tip";
    test::advance(1.1);
    EXPECT_FALSE(tips.currentTip(board->view()));

    // Without a host the tip goes into the key window.
    tips.showLoading();
    ASSERT_TRUE(tips.currentTip());
    EXPECT_EQ(tips.currentTip()->host.lock(), window);
    EXPECT_TRUE(tips.currentTip()->text.empty());
    tips.dismiss();
    EXPECT_FALSE(tips.currentTip());
}

}  // namespace
}  // namespace plat

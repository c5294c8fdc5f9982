#include "UiTestSupport.h"

#include "plat/BezierPath.h"
#include "plat/Button.h"
#include "plat/ImageView.h"
#include "plat/Label.h"
#include "plat/Renderer.h"
#include "plat/SampleScreens.h"
#include "plat/GradientLayer.h"
#include "plat/GraphicsContext.h"
#include "plat/ShapeLayer.h"
#include "plat/TestDriver.h"

#include <cstdio>
#include <filesystem>

using namespace plat;
using namespace plat::uitest;
namespace fs = std::filesystem;

namespace {

std::string runCommand(const std::string& cmd) {
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, f)) out += buf;
        pclose(f);
    }
    return out;
}

/// The colour at a point of a rendered image, in points.
Color at(const Image& image, double x, double y) {
    return image.bitmap().colorAt(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
}

bool isDark(const Color& c) { return c.r + c.g + c.b < 1.2; }

}  // namespace

TEST_F(UiTest, FormScreenRendersToA640x1136Png) {
    showInWindow(samples::makeFormScreen());
    TestDriver driver;
    driver.settle();
    // Everything the screen is made of is on it.
    for (const char* text : {"Sign in", "Welcome back", "Log in", "Lesson 1", "Section 1"})
        EXPECT_TRUE(driver.findByText(text)) << text;
    auto image = Renderer::renderKeyWindow();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
    const fs::path out = fs::path(::testing::TempDir()) / "plat_ui_form.png";
    ASSERT_TRUE(Renderer::writePNG(*image, out.string()).ok());
    EXPECT_NE(runCommand("file " + out.string()).find("PNG image data, 640 x 1136"), std::string::npos);

    // The navigation bar's grey, the blue button, the white field and dark text where the views are.
    EXPECT_EQ(at(*image, 5, 40), Color::rgb8(247, 247, 247));
    const auto button = driver.findByText("Log in");
    const Rect b = TestDriver::frameInWindow(*button);
    EXPECT_EQ(at(*image, b.minX() + 4, b.midY()), Color::systemBlue());
    EXPECT_EQ(at(*image, 30, 64 + 100 + 3), Color::white());
    const Rect title = TestDriver::frameInWindow(*driver.findByText("Welcome back"));
    int dark = 0;
    for (double x = title.minX(); x < title.maxX(); x += 0.5)
        if (isDark(at(*image, x, title.midY()))) ++dark;
    EXPECT_GT(dark, 20) << "the title's glyphs are drawn";
}

TEST_F(UiTest, RendererHonoursHiddenAlphaClippingAndCorners) {
    auto root = std::make_shared<View>(Rect(0, 0, 100, 100));
    root->setBackgroundColor(Color::white());
    auto red = std::make_shared<View>(Rect(10, 10, 40, 40));
    red->setBackgroundColor(Color::red());
    red->layer().setCornerRadius(20);
    auto hidden = std::make_shared<View>(Rect(60, 10, 30, 30));
    hidden->setBackgroundColor(Color::black());
    hidden->setHidden(true);
    auto clip = std::make_shared<View>(Rect(10, 60, 30, 30));
    clip->setClipsToBounds(true);
    auto inner = std::make_shared<View>(Rect(0, 0, 60, 60));
    inner->setBackgroundColor(Color::blue());
    clip->addSubview(inner);
    auto faded = std::make_shared<View>(Rect(60, 60, 30, 30));
    faded->setBackgroundColor(Color::black());
    faded->setAlpha(0.5);
    auto bordered = std::make_shared<View>(Rect(60, 20, 30, 30));
    bordered->layer().setBorderWidth(2);
    bordered->layer().setBorderColor(Color::green());
    for (auto& v : {red, hidden, clip, faded, bordered}) root->addSubview(v);

    auto image = Renderer::renderView(*root, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(at(*image, 30, 30), Color::red());
    EXPECT_EQ(at(*image, 11, 11), Color::white()) << "outside the rounded corner";
    EXPECT_EQ(at(*image, 75, 15), Color::white()) << "hidden views are not drawn";
    EXPECT_EQ(at(*image, 20, 70), Color::blue());
    EXPECT_EQ(at(*image, 45, 70), Color::white()) << "clipped to the parent";
    const Color grey = at(*image, 75, 75);
    EXPECT_NEAR(grey.r, 0.5, 0.01);
    EXPECT_EQ(at(*image, 60.5, 35), Color::green());
    EXPECT_EQ(at(*image, 75, 35), Color::white()) << "a border leaves the inside alone";
}

TEST_F(UiTest, RenderedLabelIsTheSameEveryTime) {
    auto label = std::make_shared<Label>(Rect(0, 0, 100, 200));
    label->setNumberOfLines(0);
    label->setText("A label with a long text that wraps over several lines at a width of one hundred points.");
    const Size fit = label->sizeThatFits(Size(100, 0));
    EXPECT_EQ(fit, Size(100, 198));  // ten lines of the fixed font
    label->setFrame(Rect(Point(), fit));
    auto first = Renderer::renderView(*label, 2);
    auto second = Renderer::renderView(*label, 2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->pngData(), second->pngData());
}

TEST_F(UiTest, ShapeAndGradientLayers) {
    auto path = BezierPath::bezierPathWithOvalInRect(Rect(10, 10, 80, 80));
    EXPECT_TRUE(path->containsPoint(Point(50, 50)));
    EXPECT_FALSE(path->containsPoint(Point(12, 12)));
    const Rect box = path->bounds();
    EXPECT_NEAR(box.minX(), 10, 1e-6);
    EXPECT_NEAR(box.maxY(), 90, 1e-6);

    auto root = std::make_shared<View>(Rect(0, 0, 100, 200));
    root->setBackgroundColor(Color::white());
    auto shape = std::make_shared<ShapeLayer>();
    shape->setFrame(Rect(0, 0, 100, 100));
    shape->setPath(path);
    shape->setFillColor(Color::red());
    shape->setStrokeColor(Color::blue());
    shape->setLineWidth(4);
    root->layer().addSublayer(shape);
    auto gradient = std::make_shared<GradientLayer>();
    gradient->setFrame(Rect(0, 100, 100, 100));
    gradient->setColors({Color::black(), Color::white()});
    root->layer().addSublayer(gradient);

    auto image = Renderer::renderView(*root, 1);
    EXPECT_EQ(at(*image, 50, 50), Color::red());
    EXPECT_EQ(at(*image, 50, 10), Color::blue()) << "the stroke on the oval's top";
    EXPECT_EQ(at(*image, 5, 5), Color::white());
    EXPECT_LT(at(*image, 50, 101).r, 0.05);
    EXPECT_GT(at(*image, 50, 199).r, 0.95);
    EXPECT_NEAR(at(*image, 50, 150).r, 0.5, 0.02);
}

TEST(GraphicsContextGradientTest, LinearGradientBetweenItsPointsAndOptionallyPastThem) {
    const auto draw = [](bool extendStart, bool extendEnd) {
        auto ctx = GraphicsContext::makeImageContext({10, 100}, false, 1);
        ctx->drawLinearGradient({{0, Color::red()}, {0.5, Color::green()}, {1, Color::blue()}}, {0, 20}, {0, 80},
                                extendStart, extendEnd);
        return ctx->makeImage();
    };
    const auto plain = draw(false, false);
    EXPECT_LT(plain->bitmap().colorAt(5, 10).a, 0.01);  // before the start: nothing
    EXPECT_GT(plain->bitmap().colorAt(5, 21).r, 0.9);
    EXPECT_GT(plain->bitmap().colorAt(5, 50).g, 0.9);
    EXPECT_GT(plain->bitmap().colorAt(5, 79).b, 0.9);
    EXPECT_LT(plain->bitmap().colorAt(5, 90).a, 0.01);  // past the end: nothing
    const auto extended = draw(true, true);
    EXPECT_GT(extended->bitmap().colorAt(5, 5).r, 0.99);
    EXPECT_GT(extended->bitmap().colorAt(5, 95).b, 0.99);
    const auto startOnly = draw(true, false);
    EXPECT_GT(startOnly->bitmap().colorAt(5, 5).r, 0.99);
    EXPECT_LT(startOnly->bitmap().colorAt(5, 95).a, 0.01);
}

TEST_F(UiTest, DriverPressAndMoveReportsEachRestingPoint) {
    auto screen = std::make_shared<ViewController>();
    auto window = showInWindow(screen);
    std::vector<std::pair<GestureRecognizer::State, Point>> seen;
    auto press = std::make_shared<LongPressGestureRecognizer>(
        [&](GestureRecognizer& g) { seen.emplace_back(g.state(), g.locationInView(screen->view().get())); });
    screen->view()->addGestureRecognizer(press);
    std::vector<std::size_t> rested;
    TestDriver driver(window);
    ASSERT_TRUE(driver.pressAndMove({{50, 100}, {120, 100}, {120, 300}}, 0.6, 0.05,
                                    [&](std::size_t i) { rested.push_back(i); }));
    EXPECT_EQ(rested, (std::vector<std::size_t>{0, 1, 2}));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, GestureRecognizer::State::Began);
    EXPECT_EQ(seen[1].first, GestureRecognizer::State::Changed);
    EXPECT_EQ(seen[1].second, (Point{120, 100}));
    EXPECT_EQ(seen[2].second, (Point{120, 300}));
    EXPECT_EQ(seen[3].first, GestureRecognizer::State::Ended);
}

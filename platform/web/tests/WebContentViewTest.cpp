#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "WebTestSupport.h"
#include "plat/Application.h"
#include "plat/GraphicsContext.h"
#include "plat/Image.h"
#include "plat/Renderer.h"
#include "plat/Screen.h"
#include "plat/ScrollView.h"
#include "plat/TestDriver.h"
#include "plat/ViewController.h"
#include "plat/WebContentView.h"
#include "plat/Window.h"
#include "support/TestServer.h"

namespace plat::test {
namespace {

namespace fs = std::filesystem;

const char* kShowcasePage = R"HTML(<!DOCTYPE html>
<html><head><title>Showcase</title>
<style>
  #box { border: 4px solid #cc2200; background-color: #3366cc; color: white; padding: 12px; margin: 8px 0; }
  td, th { border: 1px solid #444; padding: 2px 6px; }
</style></head>
<body>
<h1 id="heading">Welcome</h1>
<p>The quick brown fox jumps over the lazy dog.</p>
<p>欢迎来到我们的学习平台。</p>
<ul><li>First item</li><li>Second item</li></ul>
<table><tr><th>Name</th><th>Score</th></tr><tr><td>Ada</td><td>97</td></tr></table>
<div id="box">Boxed text</div>
<img id="pic" src="pic.png" width="60" height="40">
<p><a href="next.html">Next page</a></p>
</body></html>)HTML";

const char* kTimerPage = R"HTML(<html><body>
<h2>Clock</h2>
<p id="status">Waiting for the timer</p>
<script>
setTimeout(function () { document.getElementById('status').textContent = 'Timer fired <b>' + 1 + '</b>'; }, 1000);
</script>
</body></html>)HTML";

// A solid picture, encoded as PNG.
std::string pngOf(const Color& color, double width, double height) {
    auto ctx = GraphicsContext::makeImageContext(Size(width, height), true, 1);
    ctx->setFillColor(color);
    ctx->fillRect(Rect(0, 0, width, height));
    auto png = ctx->makeImage()->pngData();
    return png ? std::string(reinterpret_cast<const char*>(png->data()), png->size()) : std::string();
}

Color colorAt(const Image& image, Point p) {
    return image.bitmap().colorAt(static_cast<int>(p.x * image.scale()), static_cast<int>(p.y * image.scale()));
}

bool near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 0.05 && std::abs(a.g - b.g) < 0.05 && std::abs(a.b - b.b) < 0.05;
}

// A window whose screen holds a scroll view with the drawn page, as the web view screens have it.
class WebContentViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock_ = std::make_unique<VirtualClockScope>();
        Application::resetShared();
        Screen::resetMainScreen();
        server.on("GET", "/page.html", html(kShowcasePage));
        server.on("GET", "/timer.html", html(kTimerPage));
        server.on("GET", "/next.html", html("<title>Next</title><p>Arrived</p>"));
        server.on("GET", "/pic.png", Reply::bytes(pngOf(Color(0, 0.8, 0, 1), 60, 40), "image/png"));
        window = std::make_shared<Window>();
        auto screen = std::make_shared<ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        runPending();
        screen->view()->setBackgroundColor(Color::white());
        scroll = std::make_shared<ScrollView>(screen->view()->bounds());
        screen->view()->addSubview(scroll);
        page = WebContentView::make(h.view, scroll, limits());
    }
    void TearDown() override {
        advance(5);
        runPending();
        clock_.reset();
    }
    virtual WebPageLayoutLimits limits() const { return {}; }

    /// Loads `path` and waits for its images; the window is laid out afterwards.
    void show(const std::string& path) {
        ASSERT_TRUE(h.load(server.url(path)));
        window->layoutIfNeeded();
        ASSERT_TRUE(runUntil([&] {
            window->layoutIfNeeded();
            return page->pendingImageCount() == 0;
        }));
        window->layoutIfNeeded();
    }
    std::vector<std::string> blockTexts() const {
        std::vector<std::string> out;
        for (const auto& block : page->visibleTextBlocks()) out.push_back(block.text);
        return out;
    }
    /// A block's frame in window coordinates.
    Rect frameOf(const std::string& text) const {
        for (const auto& block : page->visibleTextBlocks())
            if (block.text == text) return page->convertRectToView(block.frame, nullptr);
        ADD_FAILURE() << "no block " << text;
        return {};
    }
    void keep(const Image& image, const std::string& name) {
        const char* dir = std::getenv("PLAT_WEB_RENDER_DIR");
        const fs::path out = fs::path(dir ? dir : ::testing::TempDir()) / name;
        EXPECT_TRUE(Renderer::writePNG(image, out.string()).ok()) << out;
    }

    std::unique_ptr<VirtualClockScope> clock_;
    TestServer server;
    WebViewHarness h;
    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<WebContentView> page;
};

TEST_F(WebContentViewTest, ServedPageIsDrawnWithItsTextBoxImageAndLink) {
    show("/page.html");
    const auto texts = blockTexts();
    for (const char* text : {"Welcome", "The quick brown fox jumps over the lazy dog.", "欢迎来到我们的学习平台。",
                             "First item", "Second item", "Name", "Score", "Ada", "97", "Boxed text", "Next page"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    }
    // The page is as wide as the scroll view and sets how far it scrolls.
    EXPECT_EQ(page->frame().size.width, scroll->bounds().size.width);
    EXPECT_GT(scroll->contentSize().height, 300);
    EXPECT_EQ(scroll->contentSize().height, page->frame().size.height);

    TestDriver driver(window);
    EXPECT_EQ(driver.findByText("Welcome"), page);
    EXPECT_EQ(driver.findByText("lazy dog", false), page);
    const std::string tree = driver.dump();
    EXPECT_NE(tree.find("WebContentView"), std::string::npos) << tree;
    EXPECT_NE(tree.find("| 'Welcome'"), std::string::npos) << tree;
    EXPECT_NE(tree.find("| '欢迎来到我们的学习平台。'"), std::string::npos) << tree;

    auto image = Renderer::renderView(*window);
    ASSERT_TRUE(image);
    keep(*image, "web_page.png");

    // The box's background beside its text; its red border left of the text's 12-point padding.
    const Rect box = frameOf("Boxed text");
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(near(colorAt(*image, Point(box.maxX() + 20, box.midY())), Color(0x33 / 255.0, 0x66 / 255.0, 0.8, 1)));
    EXPECT_TRUE(near(colorAt(*image, Point(box.minX() - 14, box.midY())), Color(0.8, 0x22 / 255.0, 0, 1)));
    // Dark text pixels inside the heading's box, white page around it.
    const Rect heading = frameOf("Welcome");
    int dark = 0;
    for (double y = heading.minY(); y < heading.maxY(); y += 0.5)
        for (double x = heading.minX(); x < heading.minX() + 140; x += 0.5)
            if (colorAt(*image, Point(x, y)).r < 0.3) ++dark;
    EXPECT_GT(dark, 50);
    EXPECT_TRUE(near(colorAt(*image, Point(heading.maxX() - 2, heading.minY() + 1)), Color::white()));
    // The picture, fetched through the loading system.
    EXPECT_EQ(server.requestsTo("/pic.png").size(), 1u);
    bool green = false;
    for (double y = box.maxY(); y < box.maxY() + 80 && !green; y += 2)
        green = near(colorAt(*image, Point(30, y)), Color(0, 0.8, 0, 1));
    EXPECT_TRUE(green);
}

TEST_F(WebContentViewTest, ScrollingMovesTheDrawnPage) {
    scroll->setFrame(Rect(0, 0, 320, 300));
    show("/page.html");
    const Rect before = frameOf("Welcome");
    scroll->setContentOffset(Point(0, 10));
    EXPECT_DOUBLE_EQ(frameOf("Welcome").minY(), before.minY() - 10);

    // Scrolled to the end: the heading is off screen and no longer listed, the link is.
    const double bottom = scroll->contentSize().height - scroll->bounds().size.height;
    ASSERT_GT(bottom, 60);
    scroll->setContentOffset(Point(0, bottom));
    const auto texts = blockTexts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Welcome"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Next page"), texts.end());
    auto image = Renderer::renderView(*window);
    ASSERT_TRUE(image);
    keep(*image, "web_page_scrolled.png");
    // The link's text is drawn where the block says.
    const Rect link = frameOf("Next page");
    int coloured = 0;
    for (double x = link.minX(); x < link.maxX(); x += 0.5) {
        const Color c = colorAt(*image, Point(x, link.midY()));
        if (c.b > 0.5 && c.r < 0.3) ++coloured;
    }
    EXPECT_GT(coloured, 3);
}

TEST_F(WebContentViewTest, ScriptChangesShowOnTheNextRenderAfterTheClockAdvances) {
    show("/timer.html");
    EXPECT_EQ(blockTexts(), (std::vector<std::string>{"Clock", "Waiting for the timer"}));
    auto first = Renderer::renderView(*window);
    advance(1.0);
    auto second = Renderer::renderView(*window);
    ASSERT_TRUE(first && second);
    keep(*second, "web_page_timer.png");
    // Markup in a text stays text.
    EXPECT_EQ(blockTexts(), (std::vector<std::string>{"Clock", "Timer fired <b>1</b>"}));
    TestDriver driver(window);
    EXPECT_TRUE(driver.findByText("Timer fired <b>1</b>"));
    EXPECT_FALSE(driver.findByText("Waiting for the timer"));
    const Rect line = frameOf("Timer fired <b>1</b>");
    EXPECT_NE(first->pngData(), second->pngData());
    EXPECT_GT(line.size.height, 0);
}

TEST_F(WebContentViewTest, BlocksKeepTheirWordsAndLeaveOutWhatIsNotShown) {
    server.on("GET", "/blocks.html", html(R"(<body><p>One<br>two   <em>three</em>
four</p><p style="display: none">Hidden</p><div hidden>Also hidden</div><script>var x = 'script text';</script>
<p>Read the <a href="next.html">next page</a> soon</p><div>Before<p>Inner</p>After</div></body>)"));
    show("/blocks.html");
    EXPECT_EQ(blockTexts(), (std::vector<std::string>{"One two three four", "Read the next page soon", "next page",
                                                      "Before", "Inner", "After"}));
    // The link inside the paragraph is tapped where its words are.
    h.expectLoad();
    TestDriver driver(window);
    ASSERT_TRUE(driver.tapText("next page"));
    ASSERT_TRUE(h.waitForLoadEnd());
    EXPECT_EQ(h.view->URL(), server.url("/next.html"));
}

TEST_F(WebContentViewTest, TappingTheDrawnLinkNavigatesAsALinkTap) {
    // The decisions a link tap gives today.
    show("/page.html");
    h.delegate->clear();
    h.expectLoad();
    ASSERT_TRUE(h.view->tapLink("Next page"));
    ASSERT_TRUE(h.waitForLoadEnd());
    const auto byLink = h.delegate->events;
    ASSERT_FALSE(byLink.empty());
    EXPECT_EQ(byLink.front(), "should " + server.url("/next.html") + " LinkClicked");

    // The same page tapped where the link is drawn.
    show("/page.html");
    TestDriver driver(window);
    const Point at = frameOf("Next page").center();
    h.delegate->clear();
    h.expectLoad();
    ASSERT_TRUE(driver.tapAt(at));
    ASSERT_TRUE(h.waitForLoadEnd());
    EXPECT_EQ(h.delegate->events, byLink);
    EXPECT_EQ(h.view->URL(), server.url("/next.html"));
    window->layoutIfNeeded();
    EXPECT_EQ(blockTexts(), std::vector<std::string>{"Arrived"});

    // Tapping by the link's text, and a point with no link, which does nothing.
    show("/page.html");
    h.delegate->clear();
    EXPECT_FALSE(page->tapPage(page->convertPointFromView(frameOf("Welcome").center(), nullptr)));
    EXPECT_TRUE(h.delegate->events.empty());
    h.expectLoad();
    ASSERT_TRUE(driver.tapText("Next page"));
    ASSERT_TRUE(h.waitForLoadEnd());
    EXPECT_EQ(h.delegate->events, byLink);
}

TEST_F(WebContentViewTest, LinksWithSpacesAndWideCharactersAreTappedByPoint) {
    server.on("GET", "/odd.html", html(R"(<body><p><a href="lesson notes/第一课.html?q=a b">Odd link</a></p>)"));
    show("/odd.html");
    h.delegate->clear();
    h.delegate->refusedSchemes.insert("http");
    ASSERT_TRUE(h.view->tapLink("Odd link"));
    const auto byText = h.delegate->events;
    ASSERT_EQ(byText.size(), 1u);
    h.delegate->clear();
    TestDriver driver(window);
    ASSERT_TRUE(driver.tapAt(frameOf("Odd link").center()));
    EXPECT_EQ(h.delegate->events, byText);
}

TEST_F(WebContentViewTest, ARefusedLinkTapStaysOnThePage) {
    show("/page.html");
    h.delegate->refusedSchemes.insert("http");
    const Point at = frameOf("Next page").center();
    h.delegate->clear();
    TestDriver driver(window);
    EXPECT_TRUE(page->pageLayout().linkAtPoint(page->convertPointFromView(at, nullptr))) << at.x << "," << at.y;
    ASSERT_TRUE(driver.tapAt(at));
    EXPECT_EQ(h.delegate->events, std::vector<std::string>{"should " + server.url("/next.html") + " LinkClicked"});
    EXPECT_EQ(h.view->URL(), server.url("/page.html"));
}

class WebContentViewLimitsTest : public WebContentViewTest {
protected:
    WebPageLayoutLimits limits() const override {
        WebPageLayoutLimits l;
        l.timeLimitSeconds = 0;
        l.maximumMarkupBytes = std::string(kShowcasePage).find("<ul>");
        l.maximumImageDimension = 50;
        return l;
    }
};

TEST_F(WebContentViewLimitsTest, APageBeyondItsLimitsIsDrawnAsFarAsItGotWithOneRecord) {
    show("/page.html");
    // Cut before the list: the heading and paragraphs are there, the rest is not.
    const auto texts = blockTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Welcome"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "欢迎来到我们的学习平台。"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "First item"), texts.end());
    ASSERT_EQ(h.delegate->scriptErrors.size(), 1u);
    EXPECT_EQ(h.delegate->scriptErrors[0].domain(), kWebViewErrorDomain);
    // Laying out again (a new width) adds no record.
    scroll->setFrame(Rect(0, 0, 300, 500));
    window->layoutIfNeeded();
    EXPECT_EQ(h.delegate->scriptErrors.size(), 1u);
    auto image = Renderer::renderView(*window);
    ASSERT_TRUE(image);
}

TEST_F(WebContentViewLimitsTest, ASlowLayoutEndsWithEstimatedTextAndOneRecord) {
    ASSERT_TRUE(h.load(server.url("/timer.html")));
    window->layoutIfNeeded();
    EXPECT_EQ(blockTexts(), (std::vector<std::string>{"Clock", "Waiting for the timer"}));
    ASSERT_EQ(h.delegate->scriptErrors.size(), 1u);
    EXPECT_EQ(h.delegate->scriptErrors[0].code(), WebViewErrorLayoutTooSlow);
}

TEST_F(WebContentViewTest, ImagesResolveAgainstThePageBase) {
    server.on("GET", "/based.html", html(R"(<head><base href="media/"></head><body><img src="dot.png"></body>)"));
    server.on("GET", "/media/dot.png", Reply::bytes(pngOf(Color(1, 0, 0, 1), 10, 10), "image/png"));
    show("/based.html");
    EXPECT_EQ(server.requestsTo("/media/dot.png").size(), 1u);
    EXPECT_EQ(page->pendingImageCount(), 0u);
}

TEST_F(WebContentViewLimitsTest, ImagesPastTheSizeLimitAreNotDrawn) {
    server.on("GET", "/big.html", html(R"(<body style="margin:0"><img src="pic.png"><img src="small.png"></body>)"));
    server.on("GET", "/small.png", Reply::bytes(pngOf(Color(0, 0, 1, 1), 20, 20), "image/png"));
    show("/big.html");
    auto image = Renderer::renderView(*window);
    ASSERT_TRUE(image);
    keep(*image, "web_page_images.png");
    const Point origin = page->convertPointToView(Point(0, 0), nullptr);
    // The 60 x 40 picture takes no room; the 20 x 20 one is drawn at the page's corner.
    EXPECT_TRUE(near(colorAt(*image, Point(origin.x + 15, origin.y + 16)), Color(0, 0, 1, 1)));
    EXPECT_EQ(page->pendingImageCount(), 0u);
}

}  // namespace
}  // namespace plat::test

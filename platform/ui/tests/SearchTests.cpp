#include "UiTestSupport.h"

#include "plat/Keyboard.h"
#include "plat/NavigationController.h"
#include "plat/Renderer.h"
#include "plat/SearchBar.h"
#include "plat/SearchDisplayController.h"
#include "plat/StringUtils.h"
#include "plat/TestDriver.h"

#include <algorithm>
#include <cstdlib>

using namespace plat;
using namespace plat::uitest;

namespace {

/// Records what a search bar tells its delegate.
class BarLog : public SearchBarDelegate {
public:
    std::vector<std::string> events;
    bool refuseDigits = false;

    bool searchBarShouldBeginEditing(SearchBar&) override { return log("shouldBegin"), true; }
    void searchBarTextDidBeginEditing(SearchBar&) override { log("didBegin"); }
    void searchBarTextDidEndEditing(SearchBar&) override { log("didEnd"); }
    void searchBarTextDidChange(SearchBar&, const std::string& text) override { log("change:" + text); }
    bool searchBarShouldChangeTextInRange(SearchBar&, Range, const std::string& text) override {
        return !(refuseDigits && !text.empty() && std::isdigit(static_cast<unsigned char>(text[0])));
    }
    void searchBarSearchButtonClicked(SearchBar& bar) override { log("search:" + bar.text()); }
    void searchBarCancelButtonClicked(SearchBar&) override { log("cancel"); }

private:
    void log(std::string e) { events.push_back(std::move(e)); }
};

/// A list of names with a search over it, built the way list screens build
/// theirs: bar on top, the full table below, a display controller serving
/// the same data to its results table.
class NamesScreen : public ViewController,
                    public TableViewDataSource,
                    public TableViewDelegate,
                    public SearchBarDelegate,
                    public SearchDisplayDelegate {
public:
    std::vector<std::string> all{"Apple", "Apricot", "Banana", "Blackberry", "Cherry", "Date", "Grape", "Mango"};
    std::vector<std::string> shown = all;
    std::shared_ptr<SearchBar> bar;
    std::shared_ptr<TableView> table;
    std::shared_ptr<SearchDisplayController> search;
    std::vector<std::string> events;
    std::string chosen;

    void viewDidLoad() override {
        auto self = std::dynamic_pointer_cast<NamesScreen>(shared_from_this());
        setEdgesForExtendedLayout(RectEdge::None);  // the bar sits below the navigation bar
        const Rect b = view()->bounds();
        bar = std::make_shared<SearchBar>(Rect(0, 0, b.size.width, 44));
        bar->setPlaceholder("Search names");
        bar->setDelegate(self);
        table = std::make_shared<TableView>(Rect(0, 44, b.size.width, b.size.height - 44));
        table->setDataSource(self);
        table->setDelegate(self);
        view()->addSubview(table);
        view()->addSubview(bar);
        search = SearchDisplayController::initWithSearchBar(bar, self);
        search->setDelegate(self);
        search->setSearchResultsDataSource(self);
        search->setSearchResultsDelegate(self);
        table->reloadData();
    }

    // Data for both tables.
    long tableViewNumberOfRowsInSection(TableView&, long) override { return static_cast<long>(shown.size()); }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, IndexPath ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("name");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "name");
        cell->textLabel().setText(shown[static_cast<size_t>(ip.row)]);
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView& t, IndexPath ip) override {
        chosen = shown[static_cast<size_t>(ip.row)];
        events.push_back(std::string("select in ") + (&t == table.get() ? "list" : "results"));
    }

    // The bar: filter as the text changes.
    void searchBarTextDidChange(SearchBar&, const std::string& text) override {
        events.push_back("text:" + text);
        shown.clear();
        for (auto& n : all)
            if (text.empty() || lowercase(n).find(lowercase(text)) != std::string::npos) shown.push_back(n);
        table->reloadData();
    }

    void searchBarCancelButtonClicked(SearchBar&) override {
        events.push_back("cancel");
        shown = all;
        table->reloadData();
    }

    // The display controller.
    void searchDisplayControllerWillBeginSearch(SearchDisplayController&) override { events.push_back("willBegin"); }
    void searchDisplayControllerDidBeginSearch(SearchDisplayController&) override { events.push_back("didBegin"); }
    void searchDisplayControllerWillEndSearch(SearchDisplayController&) override { events.push_back("willEnd"); }
    void searchDisplayControllerDidEndSearch(SearchDisplayController&) override { events.push_back("didEnd"); }
    void searchDisplayControllerDidLoadSearchResultsTableView(SearchDisplayController&, TableView& t) override {
        t.setBounces(false);
        events.push_back("loadResults");
    }
    void searchDisplayControllerDidShowSearchResultsTableView(SearchDisplayController&, TableView&) override {
        events.push_back("showResults");
    }
    void searchDisplayControllerDidHideSearchResultsTableView(SearchDisplayController&, TableView&) override {
        events.push_back("hideResults");
    }
    bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController&,
                                                                 const std::string& s) override {
        events.push_back("reload?" + s);
        return true;
    }
};

std::vector<std::string> rowTexts(TableView& t) {
    std::vector<std::string> out;
    for (long r = 0; r < t.numberOfRowsInSection(0); ++r)
        if (auto cell = t.cellForRowAtIndexPath(IndexPath::forRow(r, 0))) out.push_back(cell->textLabel().text());
    return out;
}

}  // namespace

class SearchTest : public UiTest {};

TEST_F(SearchTest, BarTellsItsDelegateWhatTheUserDoes) {
    auto screen = std::make_shared<ViewController>();
    auto window = showInWindow(screen);
    auto bar = std::make_shared<SearchBar>(Rect(0, 20, 320, 44));
    auto log = std::make_shared<BarLog>();
    bar->setDelegate(log);
    bar->setPlaceholder("Search");
    screen->view()->addSubview(bar);
    TestDriver driver(window);

    ASSERT_TRUE(driver.typeText(*bar, "ab"));
    EXPECT_TRUE(bar->isFirstResponder());
    EXPECT_TRUE(Keyboard::shared().isVisible());
    ASSERT_TRUE(driver.pressSearch(*bar));
    log->refuseDigits = true;
    driver.typeText(*bar, "1c");
    EXPECT_EQ(bar->text(), "abc");
    // A text set in code is not announced.
    bar->setText("xyz");
    EXPECT_EQ(bar->text(), "xyz");
    EXPECT_FALSE(driver.tapCancel(*bar));  // not shown
    const std::vector<std::string> expected{"shouldBegin", "didBegin",  "change:a",
                                            "change:ab",   "search:ab", "change:abc"};
    EXPECT_EQ(log->events, expected);

    bar->setShowsCancelButton(true);
    bar->layoutIfNeeded();
    ASSERT_TRUE(driver.tapCancel(*bar));
    EXPECT_EQ(log->events.back(), "cancel");
    EXPECT_TRUE(bar->resignFirstResponder());
    EXPECT_EQ(log->events.back(), "didEnd");
}

TEST_F(SearchTest, BarLaysOutItsPartsInThePlatformOrder) {
    auto bar = std::make_shared<SearchBar>(Rect(0, 0, 320, 44));
    bar->layoutIfNeeded();
    ASSERT_FALSE(bar->subviews().empty());
    auto& content = *bar->subviews()[0];
    ASSERT_EQ(content.subviews().size(), 3u);
    EXPECT_EQ(content.subviews()[0].get(), &bar->backgroundView());
    EXPECT_EQ(content.subviews()[1].get(), &bar->searchField());
    EXPECT_EQ(bar->searchField().frame(), Rect(8, 8, 304, 28));
    EXPECT_TRUE(bar->cancelButton().isHidden());

    bar->setShowsCancelButton(true);
    const Rect cancel = bar->cancelButton().frame();
    EXPECT_FALSE(bar->cancelButton().isHidden());
    EXPECT_EQ(cancel.maxX(), 312);
    EXPECT_EQ(bar->searchField().frame().maxX(), cancel.minX() - 8);
    EXPECT_EQ(bar->intrinsicContentSize().height, 44);
    // Removing the background the way restyling screens do leaves the bar's own colour showing.
    content.subviews()[0]->removeFromSuperview();
    bar->setBackgroundColor(Color::fromHexString("#336699"));
    EXPECT_EQ(bar->backgroundColor(), Color::fromHexString("#336699"));
    EXPECT_EQ(content.subviews()[0].get(), &bar->searchField());
}

TEST_F(SearchTest, DisplayControllerShowsFilteredResultsAndHandsBackTheChoice) {
    auto screen = std::make_shared<NamesScreen>();
    auto nav = std::make_shared<NavigationController>(screen);
    auto window = showInWindow(nav);
    TestDriver driver(window);
    EXPECT_FALSE(screen->search->isActive());

    ASSERT_TRUE(driver.typeText(*screen->bar, "ap"));
    EXPECT_TRUE(screen->search->isActive());
    EXPECT_TRUE(screen->bar->showsCancelButton());
    ASSERT_TRUE(screen->search->isShowingSearchResults());
    auto results = screen->search->searchResultsTableView();
    EXPECT_TRUE(TestDriver::isVisible(*results));
    EXPECT_FALSE(results->bounces());
    // The results sit below the bar, over the list.
    EXPECT_EQ(results->frame().origin.y, 44);
    EXPECT_EQ(rowTexts(*results), (std::vector<std::string>{"Apple", "Apricot", "Grape"}));

    ASSERT_TRUE(driver.tapRow(*results, IndexPath::forRow(1, 0)));
    EXPECT_EQ(screen->chosen, "Apricot");

    // Clearing the text hides the results and shows the dimmed list again.
    ASSERT_TRUE(driver.clearText(screen->bar->searchField()));
    EXPECT_FALSE(screen->search->isShowingSearchResults());
    ASSERT_TRUE(screen->search->dimmingView());
    EXPECT_FALSE(screen->search->dimmingView()->isHidden());

    ASSERT_TRUE(driver.typeText(*screen->bar, "zz"));
    EXPECT_EQ(results->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(driver.tapCancel(*screen->bar));
    EXPECT_FALSE(screen->search->isActive());
    EXPECT_FALSE(screen->bar->isFirstResponder());
    EXPECT_FALSE(screen->bar->showsCancelButton());
    EXPECT_EQ(screen->bar->text(), "");
    EXPECT_FALSE(screen->search->dimmingView());
    EXPECT_EQ(screen->table->numberOfRowsInSection(0), 8);

    const std::vector<std::string> expected{
        "willBegin",
        "didBegin",  // tap on the bar
        "text:a",
        "reload?a",
        "loadResults",
        "showResults",  // first letter
        "text:ap",
        "reload?ap",          // second letter
        "select in results",  // row tapped
        "text:a",
        "reload?a",
        "text:",
        "reload?",
        "hideResults",  // cleared letter by letter
        "text:z",
        "reload?z",
        "showResults",
        "text:zz",
        "reload?zz",  // no matches
        "cancel",
        "willEnd",
        "hideResults",
        "didEnd",  // cancel
    };
    EXPECT_EQ(screen->events, expected);
}

TEST_F(SearchTest, TappingTheDimmedListEndsTheSearch) {
    auto screen = std::make_shared<NamesScreen>();
    auto window = showInWindow(screen);
    TestDriver driver(window);
    ASSERT_TRUE(driver.tap(*screen->bar));
    ASSERT_TRUE(screen->search->isActive());
    auto dimming = screen->search->dimmingView();
    ASSERT_TRUE(dimming);
    EXPECT_EQ(dimming->frame(), Rect(0, 44, 320, screen->view()->bounds().size.height - 44));
    ASSERT_TRUE(driver.tap(*dimming));
    EXPECT_FALSE(screen->search->isActive());
    EXPECT_EQ(screen->events.back(), "didEnd");
}

TEST_F(SearchTest, SearchScreenRendersBarFieldAndDimming) {
    auto screen = std::make_shared<NamesScreen>();
    auto window = showInWindow(std::make_shared<NavigationController>(screen));
    TestDriver driver(window);
    ASSERT_TRUE(driver.tap(*screen->bar));
    auto image = Renderer::renderKeyWindow();
    ASSERT_TRUE(image);
    if (const char* dir = std::getenv("PLAT_UI_RENDER_DIR")) {
        EXPECT_TRUE(Renderer::writePNG(*image, std::string(dir) + "/search.png").ok());
    }
    auto at = [&](const View& v, double dx, double dy) {
        const Rect r = TestDriver::frameInWindow(v);
        return image->bitmap().colorAt(static_cast<int>((r.minX() + dx) * 2), static_cast<int>((r.minY() + dy) * 2));
    };
    EXPECT_EQ(at(*screen->bar, 2, 2), Color::rgb8(201, 201, 206));  // the bar's background
    const Rect field = screen->bar->searchField().frame();
    EXPECT_EQ(at(screen->bar->searchField(), field.size.width - 8, 4), Color::white());  // inside the field
    // The list under the dimming view is darkened white.
    const Color dimmed = at(*screen->search->dimmingView(), 300, 100);
    EXPECT_LT(dimmed.r, 0.7);
    EXPECT_NEAR(dimmed.r, dimmed.b, 0.02);
    // The cancel button shows its title.
    EXPECT_TRUE(driver.findByText("Cancel"));
}

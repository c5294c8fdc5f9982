#include "UiTestSupport.h"

#include "plat/NavigationController.h"
#include "plat/TableView.h"
#include "plat/TestDriver.h"

#include <set>

using namespace plat;
using namespace plat::uitest;

namespace {

double rowHeightFor(long section, long row) { return 30 + static_cast<double>((row * 7 + section * 13) % 40); }

/// Three sections of 1,000 rows of varying heights; counts the cells it makes.
class CountingSource : public TableViewDataSource, public TableViewDelegate {
public:
    long sections = 3;
    long rows = 1000;
    bool registered = false;
    int made = 0;
    std::vector<IndexPath> selectedLog;
    std::vector<IndexPath> deselectedLog;
    std::optional<IndexPath> redirect;
    std::vector<IndexPath> deleted;

    long numberOfSectionsInTableView(TableView&) override { return sections; }
    long tableViewNumberOfRowsInSection(TableView&, long) override { return rows; }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, long s) override {
        return "Part " + std::to_string(s);
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, IndexPath ip) override {
        std::shared_ptr<TableViewCell> cell;
        if (registered) {
            cell = table.dequeueReusableCellWithIdentifier("counted", ip);
        } else {
            cell = table.dequeueReusableCellWithIdentifier("counted");
            if (!cell) {
                cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "counted");
                ++made;
            }
        }
        cell->textLabel().setText("Row " + std::to_string(ip.section) + "." + std::to_string(ip.row));
        return cell;
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, IndexPath ip) override {
        return rowHeightFor(ip.section, ip.row);
    }
    std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, IndexPath ip) override {
        return redirect ? redirect : std::optional<IndexPath>(ip);
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, IndexPath ip) override { selectedLog.push_back(ip); }
    void tableViewDidDeselectRowAtIndexPath(TableView&, IndexPath ip) override { deselectedLog.push_back(ip); }
    bool supportsCommitEditingStyle() const override { return true; }
    void tableViewCommitEditingStyle(TableView& table, TableViewCellEditingStyle, IndexPath ip) override {
        deleted.push_back(ip);
        --rows;
        table.deleteRowsAtIndexPaths({ip});
    }
    std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override {
        return {kTableViewIndexSearch, "A", "B", "C"};
    }
    long tableViewSectionForSectionIndexTitle(TableView& table, const std::string& title, long index) override {
        if (title == kTableViewIndexSearch) {
            table.setContentOffset(Point(0, -table.contentInset().top));
            return kTableViewNotFound;
        }
        return index - 1;
    }
};

class TableScreen : public ViewController {
public:
    explicit TableScreen(std::shared_ptr<CountingSource> s) : source(std::move(s)) {}
    void loadView() override {
        table = std::make_shared<TableView>(Rect(0, 0, 320, 568));
        table->setDataSource(source);
        table->setDelegate(source);
        setView(table);
    }
    void viewDidLoad() override { table->reloadData(); }
    std::shared_ptr<CountingSource> source;
    std::shared_ptr<TableView> table;
};

class TableTest : public UiTest {
protected:
    std::shared_ptr<CountingSource> source = std::make_shared<CountingSource>();
    std::shared_ptr<TableScreen> screen = std::make_shared<TableScreen>(source);

    std::shared_ptr<TableView> show() {
        showInWindow(screen);
        return screen->table;
    }
};

}  // namespace

TEST_F(TableTest, ReloadGivesTheExactContentSizeAtOnce) {
    auto table = std::make_shared<TableView>(Rect(0, 0, 320, 480));
    table->setDataSource(source);
    table->setDelegate(source);
    table->reloadData();
    double expected = 0;
    for (long s = 0; s < 3; ++s) {
        expected += 22;  // the plain style's titled header
        for (long r = 0; r < 1000; ++r) expected += rowHeightFor(s, r);
    }
    EXPECT_EQ(table->contentSize(), Size(320, expected));
    EXPECT_EQ(source->made, 0) << "no cell is asked for before layout";
    EXPECT_EQ(table->numberOfRowsInSection(2), 1000);
    // Geometry of a row deep in the last section.
    const Rect r = table->rectForRowAtIndexPath(IndexPath(2, 999));
    EXPECT_DOUBLE_EQ(r.maxY(), expected);
    EXPECT_EQ(r.size.height, rowHeightFor(2, 999));
    EXPECT_EQ(table->indexPathForRowAtPoint(Point(10, r.midY())), IndexPath(2, 999));
    EXPECT_EQ(table->indexPathForRowAtPoint(Point(10, 5)), std::nullopt) << "the header is no row";
    EXPECT_EQ(table->indexPathForRowAtPoint(Point(10, 22)), IndexPath(0, 0));
    // A header with a title shows; the table header view moves everything down.
    auto header = std::make_shared<View>(Rect(0, 0, 320, 100));
    table->setTableHeaderView(header);
    EXPECT_EQ(table->contentSize().height, expected + 100);
    EXPECT_EQ(table->rectForHeaderInSection(0), Rect(0, 100, 320, 22));
}

TEST_F(TableTest, ScrollingReusesCells) {
    for (bool registered : {false, true}) {
        SCOPED_TRACE(registered ? "registered class" : "cells made by the data source");
        auto src = std::make_shared<CountingSource>();
        src->registered = registered;
        auto table = std::make_shared<TableView>(Rect(0, 0, 320, 568));
        int factoryMade = 0;
        table->registerCellClass(
            [&](const std::string& id) {
                ++factoryMade;
                return std::make_shared<TableViewCell>(TableViewCellStyle::Default, id);
            },
            registered ? "counted" : "unused");
        table->setDataSource(src);
        table->setDelegate(src);
        table->reloadData();
        table->layoutIfNeeded();
        size_t mostVisible = table->visibleCells().size();
        EXPECT_GT(mostVisible, 10u);
        std::set<const TableViewCell*> distinct;
        const double end = table->maximumContentOffset().y;
        for (double y = 0; y <= end; y += 37) {
            table->setContentOffset(Point(0, y));
            auto cells = table->visibleCells();
            mostVisible = std::max(mostVisible, cells.size());
            for (auto& c : cells) distinct.insert(c.get());
            // Every visible cell sits where its row is and shows its row.
            for (auto& ip : table->indexPathsForVisibleRows()) {
                auto cell = table->cellForRowAtIndexPath(ip);
                ASSERT_TRUE(cell);
                EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(ip));
                EXPECT_EQ(cell->textLabel().text(), "Row " + std::to_string(ip.section) + "." + std::to_string(ip.row));
            }
        }
        const int made = registered ? factoryMade : src->made;
        EXPECT_LE(static_cast<size_t>(made), mostVisible + 1);
        EXPECT_EQ(distinct.size(), static_cast<size_t>(made));
        EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, 0)), nullptr) << "the first row scrolled away";
    }
}

TEST_F(TableTest, DequeueWithoutRegistrationGivesNothing) {
    TableView table(Rect(0, 0, 320, 200));
    EXPECT_EQ(table.dequeueReusableCellWithIdentifier("nothing"), nullptr);
    EXPECT_EQ(table.dequeueReusableCellWithIdentifier("nothing", IndexPath(0, 0)), nullptr);
}

TEST_F(TableTest, DriverSelectsTheLastRowAndTheDelegateHearsIt) {
    auto table = show();
    TestDriver driver;
    ASSERT_TRUE(driver.tapRow(*table, IndexPath(2, 999))) << driver.dump();
    ASSERT_EQ(source->selectedLog.size(), 1u);
    EXPECT_EQ(source->selectedLog.front(), IndexPath(2, 999));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(2, 999));
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath(2, 999))->isSelected());
    // Another row: the first is deselected first.
    ASSERT_TRUE(driver.tapRow(*table, IndexPath(2, 998)));
    EXPECT_EQ(source->deselectedLog, std::vector<IndexPath>{IndexPath(2, 999)});
    EXPECT_EQ(table->indexPathsForSelectedRows(), std::vector<IndexPath>{IndexPath(2, 998)});
    // The delegate may redirect or refuse.
    source->redirect = IndexPath(0, 3);
    ASSERT_TRUE(driver.tapRow(*table, IndexPath(2, 997)));
    EXPECT_EQ(source->selectedLog.back(), IndexPath(0, 3));
}

TEST_F(TableTest, ScrollingByDraggingDoesNotSelect) {
    auto table = show();
    TestDriver driver;
    const double before = table->contentOffset().y;
    ASSERT_TRUE(driver.swipe(*table, TestDriver::Direction::Up, 200));
    EXPECT_GT(table->contentOffset().y, before + 150);
    EXPECT_TRUE(source->selectedLog.empty());
}

TEST_F(TableTest, SwipeToDeleteAndSectionIndex) {
    auto table = show();
    TestDriver driver;
    auto cell = table->cellForRowAtIndexPath(IndexPath(0, 1));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver.swipe(*cell, TestDriver::Direction::Left, 120));
    ASSERT_TRUE(cell->isShowingDeleteConfirmation());
    ASSERT_TRUE(driver.tapText("Delete")) << driver.dump();
    EXPECT_EQ(source->deleted, std::vector<IndexPath>{IndexPath(0, 1)});
    EXPECT_EQ(table->numberOfRowsInSection(0), 999);

    // The index bar: "B" jumps to section 1; the search mark goes back to the top.
    ASSERT_TRUE(table->sectionIndexView());
    auto b = driver.findByAccessibilityLabel("B");
    ASSERT_TRUE(b) << driver.dump();
    ASSERT_TRUE(driver.tap(*b));
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->rectForSection(1).minY() - table->contentInset().top);
    auto search = driver.findByAccessibilityLabel(kTableViewIndexSearch);
    ASSERT_TRUE(search);
    ASSERT_TRUE(driver.tap(*search));
    EXPECT_DOUBLE_EQ(table->contentOffset().y, -table->contentInset().top);
}

TEST_F(TableTest, PlainHeadersStayPinned) {
    auto table = show();
    const Rect section1 = table->rectForSection(1);
    table->setContentOffset(Point(0, section1.minY() + 300));
    auto header = table->headerViewForSection(1);
    ASSERT_TRUE(header);
    EXPECT_DOUBLE_EQ(header->frame().minY(), table->contentOffset().y + table->contentInset().top);
    EXPECT_EQ(TestDriver::textOf(static_cast<TableViewHeaderFooterView&>(*header).textLabel()), "Part 1");
}

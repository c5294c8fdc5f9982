#include "UiTestSupport.h"

#include "plat/AlertController.h"
#include "plat/TableView.h"
#include "plat/TestDriver.h"
#include "plat/TextView.h"

#include <cmath>

using namespace plat;
using namespace plat::uitest;

namespace {

class Settings : public TableViewDataSource {
public:
    long numberOfSectionsInTableView(TableView&) override { return 2; }
    long tableViewNumberOfRowsInSection(TableView&, long s) override { return s == 0 ? 2 : 1; }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, long s) override {
        return s == 0 ? std::optional<std::string>("Account") : std::nullopt;
    }
    std::optional<std::string> tableViewTitleForFooterInSection(TableView&, long s) override {
        return s == 1 ? std::optional<std::string>("Version 1.0") : std::nullopt;
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, IndexPath ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("value1");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "value1");
        cell->textLabel().setText(ip.section == 0 ? (ip.row == 0 ? "Name" : "Phone") : "Log out");
        cell->detailTextLabel()->setText(ip.section == 0 ? "Ada" : "");
        return cell;
    }
};

}  // namespace

TEST_F(UiTest, GroupedTablesUseTheirSectionSpacing) {
    auto source = std::make_shared<Settings>();
    auto table = std::make_shared<TableView>(Rect(0, 0, 320, 400), TableViewStyle::Grouped);
    table->setDataSource(source);
    table->reloadData();
    // Titled header 38, two rows, untitled footer 18; untitled header 18, a row, titled footer 38.
    EXPECT_EQ(table->rectForHeaderInSection(0), Rect(0, 0, 320, 38));
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath(0, 1)), Rect(0, 82, 320, 44));
    EXPECT_EQ(table->rectForSection(1), Rect(0, 144, 320, 18 + 44 + 38));
    EXPECT_EQ(table->contentSize().height, 244);
    table->layoutIfNeeded();
    auto header = std::dynamic_pointer_cast<TableViewHeaderFooterView>(table->headerViewForSection(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->textLabel().text(), "ACCOUNT") << "grouped headers are upper case";
    auto cell = table->cellForRowAtIndexPath(IndexPath(0, 0));
    ASSERT_TRUE(cell && cell->detailTextLabel());
    // Value1: the detail sits at the right edge of the content, the title at the left.
    EXPECT_DOUBLE_EQ(cell->detailTextLabel()->frame().maxX(), 320 - 15);
    EXPECT_EQ(cell->textLabel().frame().minX(), 15);
}

TEST_F(UiTest, ActionSheetsListCancelLastAndRunHandlersAfterDismissal) {
    auto root = std::make_shared<ViewController>();
    showInWindow(root);
    std::vector<std::string> log;
    auto sheet =
        AlertController::alertControllerWithTitle(std::nullopt, "Change avatar", AlertControllerStyle::ActionSheet);
    sheet->addAction(AlertAction::actionWithTitle("Cancel", AlertActionStyle::Cancel,
                                                  [&](AlertAction&) { log.push_back("cancel"); }));
    sheet->addAction(AlertAction::actionWithTitle("Take photo", AlertActionStyle::Default, [&](AlertAction& a) {
        log.push_back(a.title() + (root->presentedViewController() ? " (still shown)" : ""));
    }));
    sheet->addTextFieldWithConfigurationHandler([](TextField&) {});
    EXPECT_TRUE(sheet->textFields().empty()) << "only alerts take text fields";
    root->presentViewController(sheet, true);
    TestDriver driver;
    driver.settle();
    EXPECT_TRUE(root->isVisible()) << "the presenter stays on screen under an alert";
    auto cancel = sheet->buttonForAction(sheet->actions()[0].get());
    auto take = sheet->buttonForAction(sheet->actions()[1].get());
    ASSERT_TRUE(cancel && take);
    EXPECT_GT(TestDriver::frameInWindow(*cancel).minY(), TestDriver::frameInWindow(*take).minY());
    ASSERT_TRUE(driver.tapAlertButton("Take photo"));
    EXPECT_EQ(log, std::vector<std::string>{"Take photo"});
    EXPECT_FALSE(driver.tapAlertButton("Cancel")) << "gone";
}

TEST_F(UiTest, TextViewGrowsWithItsTextAndAsksItsDelegate) {
    struct Limit : TextViewDelegate {
        int changes = 0;
        bool textViewShouldChangeTextInRange(TextView& v, Range, const std::string& r) override {
            return utf16Length(v.text()) + utf16Length(r) <= 140;
        }
        void textViewDidChange(TextView&) override { ++changes; }
    };
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto view = std::make_shared<TextView>(Rect(0, 100, 200, 40));
    auto limit = std::make_shared<Limit>();
    view->setDelegate(limit);
    window->addSubview(view);
    TestDriver driver(window);
    const double oneLine = view->sizeThatFits(Size(200, 0)).height;
    const std::string note = "A long note written in the growing text view, long enough to wrap.";
    ASSERT_TRUE(driver.typeText(*view, note));
    EXPECT_GE(view->sizeThatFits(Size(200, 0)).height, oneLine + 2 * std::floor(view->font().lineHeight()));
    EXPECT_EQ(view->contentSize().height, view->sizeThatFits(Size(200, 0)).height);
    EXPECT_EQ(limit->changes, static_cast<int>(note.size()));  // one change per typed character
    EXPECT_TRUE(view->deleteBackward());
    EXPECT_EQ(view->text().back(), 'p');
    view->setText(std::string(139, 'x'));
    EXPECT_TRUE(view->insertText("y"));
    EXPECT_FALSE(view->insertText("z")) << "the delegate refuses past 140";
    window->setHidden(true);
}

#include "plat/SampleScreens.h"

#include "plat/AlertController.h"
#include "plat/Button.h"
#include "plat/GraphicsContext.h"
#include "plat/Label.h"
#include "plat/NavigationController.h"
#include "plat/TabBarController.h"
#include "plat/TabBarItem.h"
#include "plat/TextField.h"

namespace plat::samples {

namespace {

class SampleTableSource : public TableViewDataSource, public TableViewDelegate {
public:
    SampleTableSource(long sections, long rows) : sections_(sections), rows_(rows) {}
    long numberOfSectionsInTableView(TableView&) override { return sections_; }
    long tableViewNumberOfRowsInSection(TableView&, long) override { return rows_; }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, long s) override {
        return "Section " + std::to_string(s + 1);
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, IndexPath ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "row");
        cell->textLabel().setText("Lesson " + std::to_string(ip.row + 1));
        cell->detailTextLabel()->setText("Chapter " + std::to_string(ip.section + 1) + " \xC2\xB7 " +
                                         std::to_string(10 + ip.row % 50) + " min");
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, IndexPath ip) override {
        return sampleRowHeight(ip.section, ip.row);
    }

private:
    long sections_;
    long rows_;
};

class TableScreen : public ViewController {
public:
    TableScreen(long sections, long rows) : source_(std::make_shared<SampleTableSource>(sections, rows)) {}
    void loadView() override {
        auto table = std::make_shared<TableView>(Rect(0, 0, 320, 568), TableViewStyle::Plain);
        table->setDataSource(source_);
        table->setDelegate(source_);
        setView(table);
    }
    void viewDidLoad() override {
        setTitle("Lessons");
        std::static_pointer_cast<TableView>(view())->reloadData();
    }

private:
    std::shared_ptr<SampleTableSource> source_;
};

class FormScreen : public ViewController {
public:
    void viewDidLoad() override {
        setTitle("Sign in");
        setEdgesForExtendedLayout(RectEdge::None);
        navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("Help"));
        auto v = view();
        v->setBackgroundColor(Color::fromHexString("#F2F2F7"));
        const double w = v->bounds().size.width;
        auto title = std::make_shared<Label>(Rect(20, 16, w - 40, 28));
        title->setText("Welcome back");
        title->setFont(Font::boldSystemFontOfSize(22));
        v->addSubview(title);
        auto note = std::make_shared<Label>(Rect(20, 48, w - 40, 40));
        note->setText("Sign in with your organisation account to continue your courses. 继续学习");
        note->setNumberOfLines(0);
        note->setFont(Font::systemFontOfSize(14));
        note->setTextColor(Color::rgb8(100, 100, 105));
        note->sizeToFit();
        v->addSubview(note);
        auto account = std::make_shared<TextField>(Rect(20, 100, w - 40, 40));
        account->setBorderStyle(TextBorderStyle::RoundedRect);
        account->setPlaceholder("Account");
        account->setClearButtonMode(TextFieldViewMode::WhileEditing);
        account->setTag(10001);
        v->addSubview(account);
        auto password = std::make_shared<TextField>(Rect(20, 150, w - 40, 40));
        password->setBorderStyle(TextBorderStyle::RoundedRect);
        password->setPlaceholder("Password");
        password->setSecureTextEntry(true);
        password->setText("secret");
        password->setTag(10002);
        v->addSubview(password);
        auto login = std::make_shared<Button>(Rect(20, 204, w - 40, 44), ButtonType::Custom);
        login->setTitle("Log in");
        login->titleLabel().setFont(Font::boldSystemFontOfSize(17));
        login->setBackgroundColor(Color::systemBlue());
        login->layer().setCornerRadius(8);
        v->addSubview(login);
        auto table = std::make_shared<TableView>(Rect(0, 264, w, v->bounds().size.height - 264), TableViewStyle::Plain);
        table->layer().setBorderWidth(0.5);
        table->layer().setBorderColor(Color::rgb8(200, 199, 204));
        table->setDataSource(source_);
        table->setDelegate(source_);
        table->setAutoresizingMask(Autoresizing::FlexibleHeight | Autoresizing::FlexibleWidth);
        v->addSubview(table);
        table->reloadData();
    }

private:
    std::shared_ptr<SampleTableSource> source_ = std::make_shared<SampleTableSource>(2, 8);
};

class AlertScreen : public FormScreen {
public:
    void viewDidAppear(bool animated) override {
        if (shown_) return;
        shown_ = true;
        auto alert = AlertController::alertControllerWithTitle("Sign in failed", "The account or password is wrong.",
                                                               AlertControllerStyle::Alert);
        alert->addAction(AlertAction::actionWithTitle("Cancel", AlertActionStyle::Cancel));
        alert->addAction(AlertAction::actionWithTitle("Retry", AlertActionStyle::Default));
        presentViewController(alert, false);
    }

private:
    bool shown_ = false;
};

std::shared_ptr<Image> tabIcon(bool round) {
    auto ctx = GraphicsContext::makeImageContext(Size(25, 25), false, 0);
    ctx->setFillColor(Color::black());
    if (round)
        ctx->fillEllipseInRect(Rect(3, 3, 19, 19));
    else
        ctx->fillRoundedRect(Rect(3, 3, 19, 19), 4);
    return ctx->makeImage()->imageWithRenderingMode(Image::RenderingMode::AlwaysTemplate);
}

}  // namespace

double sampleRowHeight(long section, long row) { return 44 + static_cast<double>((row * 7 + section * 13) % 5) * 11; }

std::shared_ptr<ViewController> makeFormScreen() {
    return std::make_shared<NavigationController>(std::make_shared<FormScreen>());
}

std::shared_ptr<ViewController> makeTableScreen(long sections, long rows) {
    return std::make_shared<NavigationController>(std::make_shared<TableScreen>(sections, rows));
}

std::shared_ptr<ViewController> makeTabsScreen() {
    auto home = std::make_shared<NavigationController>(std::make_shared<FormScreen>());
    home->tabBarItem().setTitle("Home");
    home->tabBarItem().setImage(tabIcon(true));
    auto list = makeTableScreen(3, 20);
    list->tabBarItem().setTitle("Courses");
    list->tabBarItem().setImage(tabIcon(false));
    list->tabBarItem().setBadgeValue("3");
    auto me = std::make_shared<ViewController>();
    me->setTitle("Me");
    me->tabBarItem().setImage(tabIcon(true));
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({home, list, me});
    return tabs;
}

std::vector<std::string> screenNames() { return {"form", "table", "tabs", "alert"}; }

std::shared_ptr<ViewController> makeScreen(const std::string& name) {
    if (name == "form") return makeFormScreen();
    if (name == "table") return makeTableScreen(3, 1000);
    if (name == "tabs") return makeTabsScreen();
    if (name == "alert") return std::make_shared<NavigationController>(std::make_shared<AlertScreen>());
    return nullptr;
}

}  // namespace plat::samples

#include "UiTestSupport.h"

#include "plat/AlertController.h"
#include "plat/Button.h"
#include "plat/Keyboard.h"
#include "plat/Label.h"
#include "plat/NavigationController.h"
#include "plat/NotificationCenter.h"
#include "plat/TestDriver.h"
#include "plat/TextField.h"

#include <chrono>

using namespace plat;
using namespace plat::uitest;

namespace {

class HomeScreen : public ViewController {
public:
    explicit HomeScreen(std::string user) : user_(std::move(user)) {}
    void viewDidLoad() override {
        setTitle("Home");
        auto hello = std::make_shared<Label>(Rect(20, 100, 280, 30));
        hello->setText("Hello, " + user_);
        hello->setAccessibilityIdentifier("greeting");
        view()->addSubview(hello);
    }

private:
    std::string user_;
};

/// A login form built the way screens build theirs: two fields, a button, an
/// alert on empty input, a push to the home screen on success.
class LoginScreen : public ViewController, public TextFieldDelegate {
public:
    std::shared_ptr<TextField> account, password;
    std::shared_ptr<Button> login;
    int attempts = 0;

    void viewDidLoad() override {
        setTitle("Login");
        view()->setBackgroundColor(Color::white());
        account = std::make_shared<TextField>(Rect(20, 100, 280, 40));
        account->setPlaceholder("Account");
        account->setBorderStyle(TextBorderStyle::RoundedRect);
        account->setClearButtonMode(TextFieldViewMode::WhileEditing);
        password = std::make_shared<TextField>(Rect(20, 150, 280, 40));
        password->setPlaceholder("Password");
        password->setSecureTextEntry(true);
        password->setBorderStyle(TextBorderStyle::RoundedRect);
        login = std::make_shared<Button>(Rect(20, 210, 280, 44), ButtonType::System);
        login->setTitle("Log in");
        std::weak_ptr<LoginScreen> weak = std::static_pointer_cast<LoginScreen>(shared_from_this());
        login->addTarget(
            shared_from_this(),
            [weak](Control&) {
                if (auto self = weak.lock()) self->submit();
            },
            ControlEvents::TouchUpInside);
        for (auto v : std::vector<std::shared_ptr<View>>{account, password, login}) view()->addSubview(v);
    }
    void wireDelegate() { account->setDelegate(std::static_pointer_cast<LoginScreen>(shared_from_this())); }
    // Accounts take no blanks.
    bool textFieldShouldChangeCharactersInRange(TextField&, Range, const std::string& replacement) override {
        return replacement != " ";
    }
    void submit() {
        ++attempts;
        view()->endEditing(true);
        if (account->text().empty() || password->text().empty()) {
            auto alert = AlertController::alertControllerWithTitle("Login", "Please enter account and password",
                                                                   AlertControllerStyle::Alert);
            alert->addAction(AlertAction::actionWithTitle("OK", AlertActionStyle::Cancel));
            presentViewController(alert, true);
            return;
        }
        navigationController()->pushViewController(std::make_shared<HomeScreen>(account->text()), true);
    }
};

}  // namespace

TEST_F(UiTest, DriverLogsInThroughASampleScreen) {
    const auto started = std::chrono::steady_clock::now();
    AlertController::clearHistory();
    auto screen = std::make_shared<LoginScreen>();
    auto nav = std::make_shared<NavigationController>(screen);
    showInWindow(nav);
    screen->wireDelegate();
    TestDriver driver;

    // Empty input: an alert, dismissed by its button.
    ASSERT_TRUE(driver.tapText("Log in")) << driver.dump();
    EXPECT_EQ(screen->attempts, 1);
    auto alert = driver.presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(driver.findByText("Please enter account and password"));
    ASSERT_TRUE(driver.tapAlertButton("OK"));
    EXPECT_EQ(driver.presentedAlert(), nullptr);
    ASSERT_EQ(AlertController::history().size(), 1u);
    EXPECT_EQ(AlertController::history()[0].message, "Please enter account and password");
    EXPECT_EQ(AlertController::history()[0].actionTitles, std::vector<std::string>{"OK"});

    // Typing: the delegate refuses blanks; secure entry shows bullets.
    ASSERT_TRUE(driver.typeText(*screen->account, "ada lovelace"));
    EXPECT_EQ(screen->account->text(), "adalovelace");
    EXPECT_TRUE(screen->account->isFirstResponder());
    ASSERT_TRUE(driver.typeText(*screen->password, "p\xC3\xA4ss"));
    EXPECT_FALSE(screen->account->isFirstResponder());
    EXPECT_EQ(screen->password->text(), "p\xC3\xA4ss");
    EXPECT_EQ(screen->password->displayedText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");

    ASSERT_TRUE(driver.tapText("Log in"));
    auto top = driver.topViewController();
    ASSERT_TRUE(std::dynamic_pointer_cast<HomeScreen>(top));
    auto greeting = driver.findByAccessibilityIdentifier("greeting");
    ASSERT_TRUE(greeting);
    EXPECT_EQ(TestDriver::textOf(*greeting), "Hello, adalovelace");
    EXPECT_EQ(TestDriver::frameInWindow(*greeting), Rect(20, 100, 280, 30));
    EXPECT_FALSE(Keyboard::shared().isVisible());

    ASSERT_TRUE(driver.goBack());
    EXPECT_EQ(driver.topViewController(), screen);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("real_seconds", std::to_string(seconds));
}

TEST_F(UiTest, KeyboardNotificationsFollowTheFirstResponder) {
    Keyboard::shared().reset();
    auto screen = std::make_shared<LoginScreen>();
    showInWindow(screen);
    std::vector<std::string> heard;
    Rect endFrame;
    auto& center = NotificationCenter::defaultCenter();
    std::vector<NotificationCenter::Token> tokens;
    for (const char* name : {kKeyboardWillShowNotification, kKeyboardDidShowNotification, kKeyboardWillHideNotification,
                             kKeyboardDidHideNotification}) {
        tokens.push_back(center.addObserver(name, nullptr, [&](const Notification& n) {
            heard.push_back(n.name);
            endFrame = Keyboard::frameFromUserInfo(n.userInfo);
        }));
    }
    ASSERT_TRUE(screen->account->becomeFirstResponder());
    EXPECT_EQ(heard, std::vector<std::string>{kKeyboardWillShowNotification});
    EXPECT_EQ(endFrame, Rect(0, 352, 320, 216));
    test::advance(Keyboard::kAnimationDuration);
    EXPECT_EQ(heard.size(), 2u);
    // Moving to the next field keeps the keyboard up.
    ASSERT_TRUE(screen->password->becomeFirstResponder());
    test::advance(1);
    EXPECT_EQ(heard.size(), 2u);
    screen->view()->endEditing(true);
    test::advance(1);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[2], kKeyboardWillHideNotification);
    EXPECT_EQ(heard[3], kKeyboardDidHideNotification);
    EXPECT_EQ(endFrame, Rect(0, 568, 320, 216));
    for (auto& t : tokens) center.removeObserver(t);
}

TEST_F(UiTest, TextFieldEditingEventsAndClearButton) {
    auto screen = std::make_shared<LoginScreen>();
    showInWindow(screen);
    TestDriver driver;
    std::vector<std::string> events;
    screen->account->addAction([&](Control&) { events.push_back("begin"); }, ControlEvents::EditingDidBegin);
    screen->account->addAction([&](Control&) { events.push_back("changed"); }, ControlEvents::EditingChanged);
    screen->account->addAction([&](Control&) { events.push_back("end"); }, ControlEvents::EditingDidEnd);
    ASSERT_TRUE(driver.typeText(*screen->account, "ab"));
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "changed", "changed"}));
    // The clear button shows while editing a non-empty field; a tap clears.
    ASSERT_FALSE(screen->account->clearButton().isHidden());
    ASSERT_TRUE(driver.tap(screen->account->clearButton()));
    EXPECT_EQ(screen->account->text(), "");
    EXPECT_TRUE(screen->account->clearButton().isHidden());
    // setText sends no change event; deleting a surrogate pair removes both units.
    screen->account->setText("x\xF0\x9F\x98\x80");
    EXPECT_TRUE(screen->account->deleteBackward());
    EXPECT_EQ(screen->account->text(), "x");
    screen->account->resignFirstResponder();
    EXPECT_EQ(events.back(), "end");
}

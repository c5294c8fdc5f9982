#pragma once
// An alert or action sheet: a title, a message, text fields (alerts only) and
// action buttons. Presented like any screen (it keeps the presenter on
// screen); a tap on a button dismisses it and then runs the action's handler.
// Every alert that appears is also recorded in a process-wide history, so
// tests can check what was shown after it has gone.

#include "plat/Button.h"
#include "plat/Label.h"
#include "plat/TextField.h"
#include "plat/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

enum class AlertControllerStyle { ActionSheet = 0, Alert = 1 };
enum class AlertActionStyle { Default = 0, Cancel = 1, Destructive = 2 };

class AlertAction : public Object {
public:
    using Handler = std::function<void(AlertAction& action)>;
    static std::shared_ptr<AlertAction> actionWithTitle(std::string title, AlertActionStyle style,
                                                        Handler handler = {});
    AlertAction(std::string title, AlertActionStyle style, Handler handler)
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    void run() {
        if (handler_) handler_(*this);
    }

private:
    std::string title_;
    AlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
};

/// What an alert showed, for tests.
struct AlertRecord {
    std::string title;
    std::string message;
    AlertControllerStyle style;
    std::vector<std::string> actionTitles;
};

class AlertController : public ViewController {
public:
    AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle style);
    static std::shared_ptr<AlertController> alertControllerWithTitle(std::optional<std::string> title,
                                                                     std::optional<std::string> message,
                                                                     AlertControllerStyle style) {
        return std::make_shared<AlertController>(std::move(title), std::move(message), style);
    }

    const std::optional<std::string>& alertTitle() const { return alertTitle_; }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> m) { message_ = std::move(m); }
    AlertControllerStyle preferredStyle() const { return style_; }
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    void addAction(std::shared_ptr<AlertAction> action);
    std::shared_ptr<AlertAction> preferredAction() const { return preferred_; }
    void setPreferredAction(std::shared_ptr<AlertAction> a) { preferred_ = std::move(a); }
    /// Only alerts take text fields (action sheets ignore the call, the platform raises).
    void addTextFieldWithConfigurationHandler(std::function<void(TextField&)> configure);
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

    /// The button standing for an action (after the view loaded).
    std::shared_ptr<Button> buttonForAction(const AlertAction* action);
    /// What a tap on an action's button does: dismiss, then the handler.
    void userTappedAction(const std::shared_ptr<AlertAction>& action);

    static const std::vector<AlertRecord>& history();
    static void clearHistory();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    std::optional<std::string> alertTitle_;
    std::optional<std::string> message_;
    AlertControllerStyle style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::shared_ptr<AlertAction> preferred_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::shared_ptr<View> box_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> lines_;
    bool recorded_ = false;
    bool handled_ = false;
};

}  // namespace plat

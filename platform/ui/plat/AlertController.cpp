#include "plat/AlertController.h"

#include "plat/Screen.h"

#include <algorithm>

namespace plat {

namespace {

std::vector<AlertRecord>& historyStore() {
    static std::vector<AlertRecord> records;
    return records;
}

constexpr double kAlertWidth = 270;
constexpr double kButtonHeight = 44;

}  // namespace

std::shared_ptr<AlertAction> AlertAction::actionWithTitle(std::string title, AlertActionStyle style, Handler handler) {
    return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
}

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertControllerStyle style)
    : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    if (alertTitle_) setTitle(*alertTitle_);
}

const std::vector<AlertRecord>& AlertController::history() { return historyStore(); }
void AlertController::clearHistory() { historyStore().clear(); }

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
    if (!action) return;
    actions_.push_back(std::move(action));
}

void AlertController::addTextFieldWithConfigurationHandler(std::function<void(TextField&)> configure) {
    if (style_ != AlertControllerStyle::Alert) return;
    auto field = std::make_shared<TextField>(Rect(0, 0, kAlertWidth - 32, 25));
    field->setBorderStyle(TextBorderStyle::Line);
    field->setFont(Font::systemFontOfSize(13));
    if (configure) configure(*field);
    textFields_.push_back(field);
}

void AlertController::loadView() {
    auto root = std::make_shared<View>(Screen::mainScreen()->bounds());
    root->setBackgroundColor(Color(0, 0, 0, 0.4));
    box_ = std::make_shared<View>();
    box_->setBackgroundColor(Color::rgb8(248, 248, 248));
    box_->layer().setCornerRadius(style_ == AlertControllerStyle::Alert ? 13 : 8);
    box_->setClipsToBounds(true);
    root->addSubview(box_);
    if (alertTitle_ && !alertTitle_->empty()) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setText(*alertTitle_);
        titleLabel_->setFont(style_ == AlertControllerStyle::Alert ? Font::boldSystemFontOfSize(17)
                                                                   : Font::boldSystemFontOfSize(13));
        titleLabel_->setTextAlignment(TextAlignment::Center);
        titleLabel_->setNumberOfLines(0);
        box_->addSubview(titleLabel_);
    }
    if (message_ && !message_->empty()) {
        messageLabel_ = std::make_shared<Label>();
        messageLabel_->setText(*message_);
        messageLabel_->setFont(Font::systemFontOfSize(13));
        messageLabel_->setTextAlignment(TextAlignment::Center);
        messageLabel_->setNumberOfLines(0);
        box_->addSubview(messageLabel_);
    }
    for (auto& f : textFields_) box_->addSubview(f);
    // Action sheets list the cancel action last; alerts keep the order given.
    auto ordered = actions_;
    if (style_ == AlertControllerStyle::ActionSheet)
        std::stable_partition(ordered.begin(), ordered.end(),
                              [](auto& a) { return a->style() != AlertActionStyle::Cancel; });
    std::weak_ptr<Object> weak = weak_from_this();
    for (auto& action : ordered) {
        auto b = std::make_shared<Button>(ButtonType::System);
        b->setTitle(action->title());
        const bool bold = action->style() == AlertActionStyle::Cancel || action == preferred_;
        b->titleLabel().setFont(bold ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(17));
        if (action->style() == AlertActionStyle::Destructive) b->setTitleColor(Color::rgb8(255, 59, 48));
        b->setEnabled(action->isEnabled());
        b->setBackgroundColor(Color::rgb8(248, 248, 248));
        std::weak_ptr<AlertAction> weakAction = action;
        b->addAction(
            [weak, weakAction](Control&) {
                auto self = std::static_pointer_cast<AlertController>(weak.lock());
                auto a = weakAction.lock();
                if (self && a) self->userTappedAction(a);
            },
            ControlEvents::TouchUpInside);
        buttons_.push_back(b);
        box_->addSubview(b);
    }
    setView(root);
}

std::shared_ptr<Button> AlertController::buttonForAction(const AlertAction* action) {
    loadViewIfNeeded();
    for (auto& b : buttons_)
        if (action && b->currentTitle() == action->title()) return b;
    return nullptr;
}

void AlertController::viewWillAppear(bool) {
    if (recorded_) return;
    recorded_ = true;
    AlertRecord r{alertTitle_.value_or(""), message_.value_or(""), style_, {}};
    for (auto& a : actions_) r.actionTitles.push_back(a->title());
    historyStore().push_back(std::move(r));
}

void AlertController::viewDidLayoutSubviews() {
    View* root = viewIfLoaded();
    if (!root || !box_) return;
    const Rect b = root->bounds();
    const bool alert = style_ == AlertControllerStyle::Alert;
    const double width = alert ? kAlertWidth : b.size.width - 20;
    double y = 20;
    for (auto* l : {titleLabel_.get(), messageLabel_.get()}) {
        if (!l) continue;
        const Size s = l->sizeThatFits(Size(width - 32, 0));
        l->setFrame(Rect(16, y, width - 32, s.height));
        y += s.height + 4;
    }
    for (auto& f : textFields_) {
        y += 8;
        f->setFrame(Rect(16, y, width - 32, 25));
        y += 25;
    }
    y += (titleLabel_ || messageLabel_ || !textFields_.empty()) ? 16 : 0;
    // Hairlines between the buttons: a grey strip showing through the gaps.
    if (!lines_) {
        lines_ = std::make_shared<View>();
        lines_->setBackgroundColor(Color::rgb8(219, 219, 223));
        box_->insertSubview(lines_, 0);
    }
    const double buttonsTop = y;
    // Two alert actions sit side by side; otherwise one under the other.
    const bool sideBySide = alert && buttons_.size() == 2;
    if (sideBySide) {
        buttons_[0]->setFrame(Rect(0, y + 0.5, width / 2 - 0.25, kButtonHeight));
        buttons_[1]->setFrame(Rect(width / 2 + 0.25, y + 0.5, width / 2 - 0.25, kButtonHeight));
        y += kButtonHeight + 0.5;
    } else {
        for (auto& btn : buttons_) {
            btn->setFrame(Rect(0, y + 0.5, width, kButtonHeight));
            y += kButtonHeight + 0.5;
        }
    }
    lines_->setFrame(Rect(0, buttonsTop, width, y - buttonsTop));
    const double x = (b.size.width - width) / 2;
    box_->setFrame(alert ? Rect(x, (b.size.height - y) / 2, width, y) : Rect(x, b.size.height - y - 10, width, y));
}

void AlertController::userTappedAction(const std::shared_ptr<AlertAction>& action) {
    if (handled_ || !action || !action->isEnabled()) return;
    handled_ = true;
    auto self = std::static_pointer_cast<AlertController>(shared_from_this());
    dismissViewControllerAnimated(true, [self, action] { action->run(); });
}

}  // namespace plat

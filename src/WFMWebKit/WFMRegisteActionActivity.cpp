#include "WFMWebKit/WFMRegisteActionActivity.h"

#include "WFMKit/WFMWeftmill.h"
#include "WFMWebKit/WFMMenuItem.h"
#include "WFMWebKit/WFMMenuItemOperation.h"
#include "WFMWebKit/WFMPureWebViewController.h"
#include "plat/StringUtils.h"

namespace {

std::optional<plat::URL> urlOfItem(const plat::Value& item) {
    const auto* text = item.getString();
    return text ? plat::URL::URLWithString(*text) : std::nullopt;
}

bool isWebOrFileScheme(const plat::URL& url) {
    const std::string scheme = plat::lowercase(url.scheme().value_or(""));
    return scheme == "http" || scheme == "https" || scheme == "file";
}

}  // namespace

std::shared_ptr<WFMRegisteActionActivity> WFMRegisteActionActivity::activityWithMenuItem(
    std::shared_ptr<WFMMenuItem> item) {
    if (!item) return nullptr;
    switch (item->category()) {
        case WFMMenuItem::CategoryShare: return std::make_shared<WFMRegisteShareActivity>(std::move(item));
        case WFMMenuItem::CategoryAction:
            return std::shared_ptr<WFMRegisteActionActivity>(new WFMRegisteActionActivity(std::move(item)));
        default: return nullptr;
    }
}

std::string WFMRegisteActionActivity::activityType() const { return item_ ? item_->identity() : std::string(); }
std::string WFMRegisteActionActivity::activityTitle() const { return item_ ? item_->title() : std::string(); }
std::shared_ptr<plat::Image> WFMRegisteActionActivity::activityImage() const { return item_ ? item_->icon() : nullptr; }

const std::shared_ptr<WFMMenuItemOperation>& WFMRegisteActionActivity::menuItemOperation() {
    if (!menuItemOperation_) menuItemOperation_ = WFMMenuItemOperation::operationWithMenuItem(item_);
    return menuItemOperation_;
}

bool WFMRegisteActionActivity::canPerformWithActivityItems(const plat::Array& items) {
    if (!item_) return false;
    for (const auto& activityItem : items) {
        auto url = urlOfItem(activityItem);
        if (!url) continue;
        auto screen = webViewController();
        if (item_->visibleVerifier()) return item_->visibleVerifier()(screen, *url);
        if (item_->verifier()) return item_->verifier()(*url);
        if (const auto& event = item_->visibleVerifierEventName()) {
            plat::Dictionary param;
            if (!item_->identity().empty()) param.set("key_current_id", item_->identity());
            param.set("key_current_url", url->absoluteString());
            plat::Value context;
            if (screen) {
                context = plat::Dictionary{
                    {WFMWeftmill::kSourceControllerKey, plat::Value(std::static_pointer_cast<plat::Object>(screen))}};
            }
            plat::Value answers = WFMWeftmill::instance()->triggerEventSync(context, *event, param);
            if (answers.isArray() && !answers.asArray().empty() && answers.asArray().front()["result"].asBool()) {
                return true;
            }
            continue;
        }
        if (isWebOrFileScheme(*url)) return true;
    }
    return false;
}

void WFMRegisteActionActivity::prepareWithActivityItems(const plat::Array& items) {
    for (const auto& activityItem : items) {
        if (!activityItem.isString()) continue;
        url_ = urlOfItem(activityItem);
        if (url_ && isWebOrFileScheme(*url_)) return;
    }
}

bool WFMRegisteActionActivity::performActivity() {
    const bool done = url_ ? menuItemOperation()->processWithURL(url_, webViewController()) : false;
    if (finish_) finish_(done);
    return done;
}

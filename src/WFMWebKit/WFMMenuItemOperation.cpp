#include "WFMWebKit/WFMMenuItemOperation.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/WFMWeftmill.h"
#include "WFMWebKit/WFMMenuItem.h"
#include "WFMWebKit/WFMPureWebViewController.h"
#include "WFMWebKit/WFMWebViewProtocol.h"
#include "plat/JSContext.h"
#include "plat/NavigationItem.h"

namespace {

// The page function's result as a dictionary; none when it is missing or answers no object.
std::optional<plat::Dictionary> pageDictionary(WFMPureWebViewController& screen, const char* script) {
    auto context = screen.webView()->currentJSContent();
    if (!context) return std::nullopt;
    auto result = context->evaluateScript(script);
    if (!result || !result->isDictionary()) return std::nullopt;
    return result->asDictionary();
}

}  // namespace

bool WFMMenuItemOperation::processWithURL(const std::optional<plat::URL>& url,
                                          const std::shared_ptr<WFMPureWebViewController>& screen) {
    if (!url || !screen) {
        MUPLogDebug("%@", kMissingTargetMessage);
        return false;
    }
    if (!item_) return false;
    if (item_->clickHandler()) return item_->clickHandler()(screen, *url);
    if (item_->handler()) return item_->handler()(*url);
    if (!item_->clickEventName()) return false;

    auto model = pageDictionary(*screen, kDocumentModelScript);
    auto icons = pageDictionary(*screen, kFaviconsScript);
    plat::Dictionary param;
    plat::Value modelURL = model ? model->get("url") : plat::Value();
    param.set("key_current_url", modelURL.isString() ? modelURL : plat::Value(url->absoluteString()));
    plat::Value modelTitle = model ? model->get("title") : plat::Value();
    param.set("key_current_title", modelTitle.isString() ? modelTitle : plat::Value(screen->navigationItem().title()));
    if (icons) param.set("key_current_favicon", plat::Value(*icons));
    if (item_->extendMessage()) param.set("key_menu_extend_message", plat::Value(*item_->extendMessage()));
    if (item_->parameterType() && model) {
        for (const auto& [key, value] : *model) param.set(key, value);
    }
    plat::Dictionary context{
        {WFMWeftmill::kSourceControllerKey, plat::Value(std::static_pointer_cast<plat::Object>(screen))}};
    plat::Value answers =
        WFMWeftmill::instance()->triggerEventSync(plat::Value(context), *item_->clickEventName(), param);
    if (!answers.isArray() || answers.asArray().empty()) return false;
    return answers.asArray().front()["result"].asBool();
}

#include "WFMH5/WFMWeftmillJsBridge.h"

#include <charconv>

#include "WFMH5/WFMAlertDialogClass.h"
#include "WFMH5/WFMH5AppManagerUtils.h"
#include "WFMKit/WFMConfigManager.h"
#include "WFMKit/WFMSkinCache.h"
#include "WFMKit/WFMSkinManager.h"
#include "WFMKit/WFMWeftmill.h"
#include "WFMWebKit/WFMNavigationBarDecorator.h"
#include "WFMWebKit/WFMPureWebViewController.h"
#include "plat/Application.h"
#include "plat/Clock.h"
#include "plat/DispatchQueue.h"
#include "plat/NavigationController.h"
#include "plat/Pasteboard.h"
#include "plat/SafePath.h"
#include "plat/Sandbox.h"

using plat::Value;

namespace {

using Context = WFMWeftmillJsBridge::Context;

std::string textOf(const Value& value) { return value.isString() ? value.asString() : std::string(); }

// The parameter's text, or the failure value for a missing parameter object
// or an empty text (`name` names it in the recovery suggestion).
std::optional<std::string> requiredText(const Context& context, const Value& param, const char* name, Value& failure) {
    const std::string suggestion = std::string("invalid params:") + name;
    if (!param.isDictionary()) {
        failure = context->handleFailWithMessage(WFMWeftmillJsBridge::kInvalidParams, suggestion);
        return std::nullopt;
    }
    std::string text = textOf(param[name]);
    if (text.empty()) {
        failure = context->handleFailWithMessage(WFMWeftmillJsBridge::kEmptyParam, suggestion);
        return std::nullopt;
    }
    return text;
}

// The component named by the parameter, else the calling page's component.
std::string componentIdOf(const Context& context, const Value& param) {
    std::string id = textOf(param["componentId"]);
    if (id.empty()) id = textOf(context->getContextObjectWithKey("component_id"));
    return id;
}

Value rawOrEmpty(const Value& raw) { return raw.isNil() ? Value(plat::Dictionary{}) : raw; }

}  // namespace

WFMWeftmillJsBridge::WFMWeftmillJsBridge() {
    using Sync = Value (WFMWeftmillJsBridge::*)(const Context&, const Value&);
    auto sync = [this](const char* name, Sync operation) {
        exportSynchronous(name, [this, operation](const Context& context, const Value& param) {
            return (this->*operation)(context, param);
        });
    };
    sync("goPage", &WFMWeftmillJsBridge::goPage);
    sync("existComponent", &WFMWeftmillJsBridge::existComponent);
    sync("finishCurrentPage", &WFMWeftmillJsBridge::finishCurrentPage);
    sync("showNotification", &WFMWeftmillJsBridge::showNotification);
    sync("getComponentConfig", &WFMWeftmillJsBridge::getComponentConfig);
    sync("getPageConfig", &WFMWeftmillJsBridge::getPageConfig);
    sync("getServiceConfig", &WFMWeftmillJsBridge::getServiceConfig);
    sync("getNavigationBarMenus", &WFMWeftmillJsBridge::getNavigationBarMenus);
    sync("setMenuVisible", &WFMWeftmillJsBridge::setMenuVisible);
    sync("getClipboardValue", &WFMWeftmillJsBridge::getClipboardValue);
    sync("navigationBar", &WFMWeftmillJsBridge::navigationBar);
    sync("getApplicationSkinInformation", &WFMWeftmillJsBridge::getApplicationSkinInformation);
    exportAsynchronous("setApplicationSkin", [this](const Context& context, const Value& param) {
        setApplicationSkin(context, param);
        return Value();
    });
    exportAsynchronous("showAlert", [this](const Context& context, const Value& param) {
        showAlert(context, param);
        return Value();
    });
}

std::shared_ptr<WFMPureWebViewController> WFMWeftmillJsBridge::callingScreen(const Context& context) {
    return context ? std::dynamic_pointer_cast<WFMPureWebViewController>(context->viewController()) : nullptr;
}

std::shared_ptr<WFMNavigationBarDecorator> WFMWeftmillJsBridge::navigationBarDecorator(const Context& context) {
    auto screen = callingScreen(context);
    return screen ? WFMWebViewDecorator::find<WFMNavigationBarDecorator>(screen->decoratorController()) : nullptr;
}

Value WFMWeftmillJsBridge::goPage(const Context& context, const Value& param) {
    if (!isTrustedCall(context)) return Value();
    Value failure;
    auto page = requiredText(context, param, "page", failure);
    if (!page) return failure;
    if (auto screen = context->viewController()) {
        std::weak_ptr<plat::Object> weakScreen = screen;
        plat::mainQueue()->async([weakScreen, page = *page] {
            auto screen = weakScreen.lock();
            if (!screen) return;
            WFMWeftmill::instance()->goPage(plat::Dictionary{{WFMWeftmill::kSourceControllerKey, Value(screen)}}, page);
        });
    }
    return context->handleSuccessResult(plat::Dictionary{});
}

Value WFMWeftmillJsBridge::existComponent(const Context& context, const Value& param) {
    Value failure;
    auto id = requiredText(context, param, "comId", failure);
    if (!id) return failure;
    const bool exists = WFMWeftmill::instance()->getComponent(*id) != nullptr;
    return context->handleSuccessResult(Value::dictionary({{"exist", exists}}));
}

Value WFMWeftmillJsBridge::finishCurrentPage(const Context& context, const Value&) {
    std::weak_ptr<plat::Object> weakScreen = context->viewController();
    plat::mainQueue()->async([weakScreen] {
        auto screen = std::dynamic_pointer_cast<plat::ViewController>(weakScreen.lock());
        if (auto* navigation = screen ? screen->navigationController() : nullptr) {
            navigation->popViewControllerAnimated(true);
        }
    });
    return context->handleSuccessResult(plat::Dictionary{});
}

Value WFMWeftmillJsBridge::showNotification(const Context& context, const Value& param) {
    const std::string delayText = textOf(param["delay"]);
    long long delay = 0;
    const char* end = delayText.data() + delayText.size();
    if (auto [ptr, ec] = std::from_chars(delayText.data(), end, delay); ec != std::errc() || ptr != end) delay = 0;
    plat::LocalNotification notification;
    notification.fireDate = plat::Clock::now() + static_cast<double>(delay);
    const std::string title = textOf(param["title"]);
    const std::string message = textOf(param["message"]);
    notification.alertBody = title.empty() ? message : (message.empty() ? title : title + "\n" + message);
    notification.userInfo.set("isFiredByJS", true);
    notification.userInfo.set("title", title);
    plat::mainQueue()->async([notification] { plat::Application::shared().scheduleLocalNotification(notification); });
    return context->handleSuccessResult(Value::dictionary({{"returnMessage", "true"}}));
}

Value WFMWeftmillJsBridge::getComponentConfig(const Context& context, const Value& param) {
    if (!isTrustedCall(context)) return Value();
    const std::string id = componentIdOf(context, param);
    if (id.empty()) return context->handleFailWithMessage(kNoComponentId, std::nullopt);
    auto bean = WFMConfigManager::sharedManager()->getComponentConfigBeanWithConfigId(id);
    return rawOrEmpty(bean ? bean->getAllRawProperty() : Value());
}

Value WFMWeftmillJsBridge::getPageConfig(const Context& context, const Value& param) {
    if (!isTrustedCall(context)) return Value();
    const std::string id = textOf(param["pageId"]);
    if (id.empty()) return context->handleFailWithMessage(kNoPageId, std::nullopt);
    auto bean = WFMConfigManager::sharedManager()->getPagesConfigBeanWithConfigId(id);
    return rawOrEmpty(bean ? bean->getAllRawProperty() : Value());
}

Value WFMWeftmillJsBridge::getServiceConfig(const Context& context, const Value& param) {
    if (!isTrustedCall(context)) return Value();
    const std::string id = componentIdOf(context, param);
    if (id.empty()) return context->handleFailWithMessage(kNoComponentId, std::string());
    auto bean = WFMConfigManager::sharedManager()->getServiceConfigBeanWithConfigId(id);
    return rawOrEmpty(bean ? bean->getAllRawProperty() : Value());
}

Value WFMWeftmillJsBridge::getNavigationBarMenus(const Context& context, const Value&) {
    auto decorator = navigationBarDecorator(context);
    return decorator ? Value(decorator->menuButtonStatus()) : Value(plat::Dictionary{});
}

Value WFMWeftmillJsBridge::setMenuVisible(const Context& context, const Value& param) {
    std::weak_ptr<WFMNavigationBarDecorator> weak = navigationBarDecorator(context);
    plat::Dictionary filter = param.isDictionary() ? param.asDictionary() : plat::Dictionary{};
    plat::mainQueue()->async([weak, filter] {
        if (auto decorator = weak.lock()) decorator->setMenuButtonFilter(filter);
    });
    return Value();
}

// What the user copied may be private (codes, addresses): only trusted pages
// read it; others get no answer.
Value WFMWeftmillJsBridge::getClipboardValue(const Context& context, const Value&) {
    if (!isTrustedCall(context)) return Value();
    return Value(plat::Pasteboard::general().string().value_or(std::string()));
}

Value WFMWeftmillJsBridge::navigationBar(const Context& context, const Value& param) {
    const bool display = param["display"].asBool();
    std::weak_ptr<plat::Object> weakScreen = context->viewController();
    plat::mainQueue()->async([weakScreen, display] {
        auto screen = std::dynamic_pointer_cast<plat::ViewController>(weakScreen.lock());
        if (auto* navigation = screen ? screen->navigationController() : nullptr) {
            navigation->setNavigationBarHidden(!display, true);
        }
    });
    return Value();
}

// The current dynamic style's folder, relative to Documents: its stored root
// joined with the style. The shipped style has no folder.
Value WFMWeftmillJsBridge::getApplicationSkinInformation(const Context&, const Value&) {
    const std::string style = WFMSkinManager::sharedManager()->getCurrentSkinStyle();
    if (style.empty() || style == "default") return Value(plat::Dictionary{});
    const auto root = WFMSkinCache::dynamicSkinRootDirectoryWithStyle(style);
    if (!root) return Value(plat::Dictionary{});
    return Value::dictionary({{"path", root->empty() ? style : *root + "/" + style}});
}

// The folder is the page's data folder joined with "path"; its last
// component is the style and the rest its root, stored relative to
// Documents as every dynamic skin root is.
void WFMWeftmillJsBridge::setApplicationSkin(const Context& context, const Value& param) {
    if (!isTrustedCall(context)) return;
    const std::string dataPath = textOf(context->getContextObjectWithKey("data_path"));
    if (dataPath.empty()) {
        context->handleFailWithMessage(kNoSkinRoot, std::string());
        return;
    }
    std::string path = textOf(param["path"]);
    if (path.empty()) path = "default";
    const std::string documents = plat::Sandbox::documentsDirectory();
    auto dataFolder = plat::SafePath::join(documents, dataPath);
    auto skinFolder = dataFolder ? plat::SafePath::join(*dataFolder, path) : dataFolder;
    if (!skinFolder || *skinFolder == *dataFolder || !skinFolder->starts_with(documents + "/")) {
        context->handleFailWithMessage(kNoSkinRoot, std::string());
        return;
    }
    const std::string relative = skinFolder->substr(documents.size() + 1);
    const auto slash = relative.rfind('/');
    const std::string style = slash == std::string::npos ? relative : relative.substr(slash + 1);
    const std::string root = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    WFMSkinManager::sharedManager()->applySkinWithStyle(style, root);
    context->handleSuccessResult(plat::Dictionary{});
}

void WFMWeftmillJsBridge::showAlert(const Context& context, const Value& param) {
    if (!isTrustedCall(context)) return;
    auto dialogClass = WFMH5AppManagerUtils::getAlertDialogClass();
    if (!dialogClass) {
        context->handleFailWithMessage(kNoAlertDialog, std::string());
        return;
    }
    auto optionalText = [](const Value& value) -> std::optional<std::string> {
        return value.isString() ? std::optional(value.asString()) : std::nullopt;
    };
    auto dialog = dialogClass->create(optionalText(param["title"]), optionalText(param["message"]));
    if (!dialog) {
        context->handleFailWithMessage(kNoAlertDialog, std::string());
        return;
    }
    const plat::Array* actions = param["actions"].getArray();
    if (actions && !actions->empty()) {
        for (const auto& title : *actions)
            dialog->addAction(dialogClass->action(optionalText(title), dialogClass->handler()));
    } else {
        dialog->addDefaultAction();
    }
    plat::mainQueue()->async([dialog, context] {
        dialog->show(plat::Dictionary{{"context", Value(std::dynamic_pointer_cast<plat::Object>(context))}});
    });
}

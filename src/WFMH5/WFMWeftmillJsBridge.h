#pragma once

#include <memory>
#include <string>

#include "TDWDataLayer/TDWJSAsyncExport.h"
#include "TDWDataLayer/TDWJSSyncExport.h"
#include "plat/Object.h"
#include "plat/Value.h"

class WFMNavigationBarDecorator;
class WFMPureWebViewController;

// The framework's bridge for web pages, visible as "Weftmill" and
// "kxp.weftmill": pages, components, configuration, the navigation bar and
// its menu buttons, skins, local notifications and alerts.
//
// Synchronous operations answer with their return value; "setApplicationSkin"
// and "showAlert" answer through the context. Every change of the user
// interface is scheduled on the main queue and the call answers at once.
//
// Privileged operations (opening pages, configuration, skins, alerts) answer
// nothing to a call whose page the web kit did not trust, on top of the web
// kit's own refusal. A skin path is joined below the page's data folder with
// the safe join and refused when it leaves it.
//
// Stateless; one instance serves every page; operations run on the thread of
// the call.
class WFMWeftmillJsBridge : public plat::Object, public TDWJSSyncExport, public TDWJSAsyncExport {
public:
    static constexpr const char* kJsName = "Weftmill,kxp.weftmill";
    static constexpr const char* kInvalidParams = "invalid params";
    static constexpr const char* kEmptyParam = "must provide non emptry param";
    static constexpr const char* kNoComponentId = "Component ID can't found";
    static constexpr const char* kNoPageId = "page ID can't found";
    static constexpr const char* kNoSkinRoot = "Fail to get skin root directory";
    static constexpr const char* kNoAlertDialog = "no alert dialog";

    using Context = std::shared_ptr<TDWNativeContextProtocol>;

    WFMWeftmillJsBridge();
    std::string className() const override { return "WFMWeftmillJsBridge"; }

    plat::Value goPage(const Context& context, const plat::Value& param);
    plat::Value existComponent(const Context& context, const plat::Value& param);
    plat::Value finishCurrentPage(const Context& context, const plat::Value& param);
    plat::Value showNotification(const Context& context, const plat::Value& param);
    plat::Value getComponentConfig(const Context& context, const plat::Value& param);
    plat::Value getPageConfig(const Context& context, const plat::Value& param);
    plat::Value getServiceConfig(const Context& context, const plat::Value& param);
    plat::Value getNavigationBarMenus(const Context& context, const plat::Value& param);
    plat::Value setMenuVisible(const Context& context, const plat::Value& param);
    plat::Value getClipboardValue(const Context& context, const plat::Value& param);
    plat::Value navigationBar(const Context& context, const plat::Value& param);
    plat::Value getApplicationSkinInformation(const Context& context, const plat::Value& param);
    void setApplicationSkin(const Context& context, const plat::Value& param);
    void showAlert(const Context& context, const plat::Value& param);

    // The calling page's screen and its navigation-bar decorator (none when
    // the page is not a framework web page screen).
    static std::shared_ptr<WFMPureWebViewController> callingScreen(const Context& context);
    static std::shared_ptr<WFMNavigationBarDecorator> navigationBarDecorator(const Context& context);
};

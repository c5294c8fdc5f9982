#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TDWDataLayer/TDWJSBaseExport.h"

namespace plat {
class WebView;
}
class WFMJSExportBridge;
class WFMWebViewContainer;

// The bridge of one web view: the bridge objects its pages reach by name.
// A name may hold several names separated by "," ("Weftmill,kxp.weftmill"):
// the object is reachable under each. Objects are put into the current page
// and into every page the web view commits later that it trusted: a page it
// did not trust gets no object at all (its script sees no such name).
//
// Main thread only.
class WFMJsBridge {
public:
    using BridgeMap = std::map<std::string, std::shared_ptr<TDWJSBaseExport>>;

    explicit WFMJsBridge(std::weak_ptr<plat::WebView> webView);

    // The container whose screen and trust the calls' contexts report.
    void setContainer(std::weak_ptr<WFMWebViewContainer> container);

    // Makes each object reachable under its name (an empty map, an empty
    // name or a missing object adds nothing; a later object under a name
    // replaces the earlier one).
    void injectToJs(const BridgeMap& bridges);
    // Puts every object into the current page again.
    void injectIntoCurrentPage();

    // Every single name an object is reachable under, sorted.
    std::vector<std::string> injectedNames() const;

    // The names of a name list, trimmed, empty ones left out.
    static std::vector<std::string> splitNames(const std::string& names);

private:
    std::weak_ptr<plat::WebView> webView_;
    std::weak_ptr<WFMWebViewContainer> container_;
    std::map<std::string, std::shared_ptr<WFMJSExportBridge>> bridges_;
};

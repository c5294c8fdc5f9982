#pragma once

#include <functional>
#include <optional>
#include <string>

#include "WFMKit/WFMResourceProtocol.h"
#include "plat/Object.h"

// Two attributes every screen carries: the page URI under which it was
// opened (used to find its page bean in "pages.json"), and the callback its
// opener attached to receive its result. An unset attribute reads as none.
// No locking of their own beyond the object's attachment map.
std::optional<std::string> wfm_pageUrl(const plat::Object& screen);
void wfm_setPageUrl(plat::Object& screen, std::optional<std::string> pageUrl);
WFMPageResultCallback wfm_goPageCallBack(const plat::Object& screen);
void wfm_setGoPageCallBack(plat::Object& screen, WFMPageResultCallback callback);

namespace plat {
class ViewController;
enum class StatusBarStyle;
}  // namespace plat
class WFMConfigBean;

// Whether the screen takes its status-bar style from the skin (every pushed
// screen of a WFMBaseNavigationController, every screen the factory builds
// for a page URI); unset reads as false.
bool wfm_enableStatusBarStyleFromSkin(const plat::Object& screen);
void wfm_setEnableStatusBarStyleFromSkin(plat::Object& screen, bool enable);
// The skin's status-bar style for a marked screen, else the screen's own.
// Containers of the framework ask their top screen through this.
plat::StatusBarStyle wfm_preferredStatusBarStyle(const plat::ViewController& screen);
// The page bean of the screen's page URI without its parameters; none
// without a page URI or with one that does not parse.
std::shared_ptr<WFMConfigBean> wfm_getConfigBean(const plat::Object& screen);

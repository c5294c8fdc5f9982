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

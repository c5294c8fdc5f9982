#pragma once
// Small utilities for web pages, reachable as "Kiv-Utils". Nothing here
// reads or changes user data, so every page may call it.
//
// Operations (synchronous; answers as {"result": true, ...}):
//   getUUID       -> {"uuid": a new random UUID text}
//   getTimestamp  -> {"timestamp": milliseconds since 1970 on the app's clock}
//   getLanguage   -> {"language": the "Accept-Language" value of the in-app language}

#include <memory>
#include <string>

#include "TDWDataLayer/TDWJSSyncExport.h"
#include "plat/Object.h"

class TDWKIVUtilsJsBridge : public plat::Object, public TDWJSSyncExport {
public:
    static std::shared_ptr<TDWKIVUtilsJsBridge> init();
    TDWKIVUtilsJsBridge();

    std::string className() const override { return "TDWKIVUtilsJsBridge"; }
};

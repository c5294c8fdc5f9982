#pragma once
// REST access for web pages, reachable as "kxp.restDao": the verbs of
// TDWRestDao, sent through the shared REST manager (so the request handlers
// sign them like every request of the signed-in user).
//
// Operations (asynchronous, answered through the call context on the main
// thread); the parameter is a dictionary:
//   get, list, delete   {"url": URI template, "params": {name: value}}
//   post, put, patch    {"url": ..., "params": ..., "body": JSON}
// The template's "${name}" placeholders are bound from "params"; the answer
// comes back as {"result": true, "data": JSON}; a failure as
// {"message": the server's message or the error's description,
//  "recoverySuggestion": the error code text (tdw_errorCode), "result": false}.
//
// Only trusted pages may call it, and only for addresses whose origin
// (scheme, host and port, checked after binding) is one of the service
// origins the application allows (setAllowedServiceOrigins; none by default,
// so nothing is sent until the application names its services).
//
// Thread safety: operations may be called on any thread; the allowed origins
// are guarded by a lock.

#include <memory>
#include <string>
#include <vector>

#include "TDWDataLayer/TDWJSAsyncExport.h"
#include "plat/Object.h"

class TDWRestDaoBridge : public plat::Object, public TDWJSAsyncExport {
public:
    static std::shared_ptr<TDWRestDaoBridge> init();
    TDWRestDaoBridge();

    std::string className() const override { return "TDWRestDaoBridge"; }

    /// Origins such as "https://api.example.test" (an explicit port is part of
    /// the origin); replaces the earlier list.
    static void setAllowedServiceOrigins(std::vector<std::string> origins);
    /// True when the URL's scheme, host and port are those of an allowed origin.
    static bool isAllowedServiceURL(const std::string& url);

    /// One REST exchange for the page; answers through the context.
    void send(const std::string& verb, const std::shared_ptr<TDWNativeContextProtocol>& context,
              const plat::Value& param);
};

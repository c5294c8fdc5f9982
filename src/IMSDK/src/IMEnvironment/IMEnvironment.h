#pragma once
// The addresses of the messaging services for the application's environment
// (WFMComponentBase::getEnvironmnent(): 1 development, 2 debug, 5 beta,
// 6 test, 8 production, 9 a second production line, 10 cloud-hosted
// production, 16 a customer deployment), read on every call.
//
// Each REST endpoint is the base of its service in the environment, from the
// settings file (IMSettings: "environments" → environment number as text →
// service key), followed by the service's path and version. Which
// environments have an endpoint of their own is fixed here; another
// environment gets the fallback endpoint after one warning line "[im.core.qj]
// 无此环境配置, <number>" per call (the roaming service logs at error level
// with its own tag). The shipped bases are all https; a deployment that only
// speaks http configures it in the settings.
//
// | operation              | key                 | path        | own in               | fallback             |
// | imsHost                | "ims" host, port    |             | 1 2 5 8 9 10 16      | production           |
// | myFiendsHost           | "friend"            | /v0.1       | 1 2 5 8 9 10 16      | production           |
// | myGroupHost            | "group"             | /v0.2       | 1 2 5 8 9 10 16      | production           |
// | imCoreToolHost         | "core_tool"         | /v0.2/api   | 1 2 5 8 9 10 16      | production           |
// | myOfficialAccountsHost | "official_accounts" | /v1.8       | 1 2 5 6 8 9 10 16    | production           |
// | imAgentHost            | "agent"             | /v0.2/api   | 1 2 5 8 9 10 16      | production           |
// | imToolHost             | "tool"              | /v0.1       | 1 2 5 8 10 16        | development          |
// | imQRCodeServiceHost    | "qrcode"            | /v2.0       | 1 2 5 6 9 (8, 10 production, no line) | production |
// | uccenterHost           | "uccenter"          | /v0.93      | 1 2 5 6 (8, 10 production, no line)   | production |
// | roamingMessageHost     | "roaming"           |             | 5 8 10 16            | production (error)   |
//
// The messaging server's "host" is an "http://host" text whose host part the
// connection uses for a TCP connection; it is never fetched.
//
// The content-service names (agent avatars, group files) are fixed names.
//
// Thread safety: stateless; any thread.

#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/src/IMEnvironment/IMURL.h"

class IMEnvironment {
public:
    IMEnvironment() = delete;

    static std::int64_t currentEnvironment();

    static std::shared_ptr<IMURL> imsHost();
    static std::string myFiendsHost();
    static std::string myGroupHost();
    static std::string imCoreToolHost();
    static std::string myOfficialAccountsHost();
    static std::string imAgentHost();
    static std::string imToolHost();
    static std::string imQRCodeServiceHost();
    static std::string uccenterHost();
    static std::string roamingMessageHost();

    static std::string imAgentServiceHost();
    static std::string imGroupContentServiceHost();
};

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IMSDK/src/IMEnvironment/IMEnvironment.h"
#include "IMSDK/src/IMEnvironment/IMSSandBox.h"
#include "IMSDK/src/Util/HTTPOperationHelper.h"
#include "IMSDK/src/Util/IMSLanguage.h"
#include "IMSDK/src/Util/IMSOnlineInfo.h"
#include "IMSDK/src/Util/ServerTime.h"
#include "IMSDKTestSupport.h"
#include "MUPFoundation/MUPI18nManager.h"
#include "TDWDataLayer/TDWErrorConstants.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "plat/Clock.h"
#include "plat/StringUtils.h"
#include "plat/SystemClockMonitor.h"

namespace ims::test {
namespace {

namespace fs = std::filesystem;

class IMEnvironmentTests : public IMSDKFixture {
protected:
    static std::vector<std::string> warnings(const LogCapture& log) { return log.messages(MUPLogFlagWarning); }

    // The shipped base of `service` in `environment`.
    static std::string shipped(std::int64_t environment, const char* service) {
        const auto document = plat::Json::parse(readAll(shippedSettingsPath()));
        return document->asDictionary()
            .get("environments")
            .asDictionary()
            .get(std::to_string(environment))
            .asDictionary()
            .get(service)
            .asString();
    }
};

struct RestEndpoint {
    const char* name;
    std::string (*call)();
    const char* service;
    const char* path;
};

const std::vector<RestEndpoint>& restEndpoints() {
    static const std::vector<RestEndpoint> endpoints = {
        {"myFiendsHost", &IMEnvironment::myFiendsHost, "friend", "/v0.1"},
        {"myGroupHost", &IMEnvironment::myGroupHost, "group", "/v0.2"},
        {"imCoreToolHost", &IMEnvironment::imCoreToolHost, "core_tool", "/v0.2/api"},
        {"myOfficialAccountsHost", &IMEnvironment::myOfficialAccountsHost, "official_accounts", "/v1.8"},
        {"imAgentHost", &IMEnvironment::imAgentHost, "agent", "/v0.2/api"},
        {"imToolHost", &IMEnvironment::imToolHost, "tool", "/v0.1"},
        {"imQRCodeServiceHost", &IMEnvironment::imQRCodeServiceHost, "qrcode", "/v2.0"},
        {"uccenterHost", &IMEnvironment::uccenterHost, "uccenter", "/v0.93"},
        {"roamingMessageHost", &IMEnvironment::roamingMessageHost, "roaming", ""},
    };
    return endpoints;
}

TEST_F(IMEnvironmentTests, AnUnknownEnvironmentFallsBackWithOneWarningPerCall) {
    useEnvironment(7);
    LogCapture log;
    std::size_t calls = 0;
    for (const auto& endpoint : restEndpoints()) {
        if (std::string(endpoint.service) == "roaming") continue;  // logged at error level, below
        const std::int64_t fallback = std::string(endpoint.service) == "tool" ? 1 : 8;
        EXPECT_EQ(endpoint.call(), shipped(fallback, endpoint.service) + endpoint.path) << endpoint.name;
        ++calls;
        EXPECT_EQ(warnings(log).size(), calls) << endpoint.name;
    }
    for (const auto& line : warnings(log)) EXPECT_EQ(line, "[im.core.qj] 无此环境配置, 7");

    EXPECT_EQ(IMEnvironment::roamingMessageHost(), shipped(8, "roaming"));
    EXPECT_EQ(log.errors(), std::vector<std::string>{"[rad.oz.ederoz.id.ui] 无此环境配置, 7"});

    const auto server = IMEnvironment::imsHost();
    const auto production = plat::Json::parse(readAll(shippedSettingsPath()))
                                ->asDictionary()
                                .get("environments")
                                .asDictionary()
                                .get("8")
                                .asDictionary()
                                .get("ims");
    EXPECT_EQ(server->host(), production.asDictionary().get("host").asString());
    EXPECT_EQ(server->port(), 22200);
    EXPECT_EQ(warnings(log).size(), calls + 1);
}

struct EnvironmentRow {
    std::int64_t environment;
    const char* service;
    std::int64_t serving;  // whose base it gets
    bool logged;
};

TEST_F(IMEnvironmentTests, SecondLineAndCustomerRowsTakeTheirOwnOrTheTabledFallback) {
    const std::vector<EnvironmentRow> rows = {
        {9, "tool", 1, true},
        {9, "qrcode", 9, false},
        {9, "uccenter", 8, true},
        {9, "friend", 9, false},
        {16, "uccenter", 8, true},
        {16, "qrcode", 8, true},
        {16, "tool", 16, false},
        {16, "roaming", 16, false},
        {10, "uccenter", 8, false},
        {10, "qrcode", 8, false},
        {8, "uccenter", 8, false},
        {6, "friend", 8, true},
        {6, "official_accounts", 6, false},
        {1, "tool", 1, false},
    };
    for (const auto& row : rows) {
        useEnvironment(row.environment);
        LogCapture log;
        const auto& endpoint = *std::find_if(restEndpoints().begin(), restEndpoints().end(),
                                             [&](const auto& e) { return std::string(e.service) == row.service; });
        EXPECT_EQ(endpoint.call(), shipped(row.serving, row.service) + endpoint.path)
            << row.environment << " " << row.service;
        EXPECT_EQ(warnings(log).size(), row.logged ? 1u : 0u) << row.environment << " " << row.service;
    }
}

TEST_F(IMEnvironmentTests, MessagingServerPortsFollowTheEnvironment) {
    const std::vector<std::pair<std::int64_t, std::uint16_t>> ports = {{1, 12200}, {2, 8080},  {5, 8080},  {8, 22200},
                                                                       {9, 8080},  {10, 8080}, {16, 8080}, {6, 22200}};
    for (const auto& [environment, port] : ports) {
        useEnvironment(environment);
        const auto server = IMEnvironment::imsHost();
        EXPECT_EQ(server->port(), port) << environment;
        EXPECT_TRUE(server->host().starts_with("http://")) << environment;
    }
}

TEST_F(IMEnvironmentTests, ContentServiceNamesAreExact) {
    useEnvironment(8);
    EXPECT_EQ(IMEnvironment::imAgentServiceHost(), "product_content_im_agent_avata");
    EXPECT_EQ(plat::utf16Length(IMEnvironment::imAgentServiceHost()), 30u);
    useEnvironment(5);
    EXPECT_EQ(IMEnvironment::imGroupContentServiceHost(), "preproduction_content_im_group_f");
    EXPECT_EQ(plat::utf16Length(IMEnvironment::imGroupContentServiceHost()), 32u);
    EXPECT_EQ(IMEnvironment::imAgentServiceHost(), "preproduction_content_avatar");
    useEnvironment(6);
    LogCapture log;
    EXPECT_EQ(IMEnvironment::imAgentServiceHost(), "product_content_im_agent_avata");
    EXPECT_EQ(IMEnvironment::imGroupContentServiceHost(), "pressure_content_im_group_file");
    EXPECT_EQ(warnings(log), std::vector<std::string>{"[im.core.qj] 无此环境配置, 6"});
    useEnvironment(16);
    EXPECT_EQ(IMEnvironment::imAgentServiceHost(), "im_agent");
    EXPECT_EQ(IMEnvironment::imGroupContentServiceHost(), "im_group");
}

TEST_F(IMEnvironmentTests, EveryShippedRestBaseIsHttpsAndTheServerAddressIsAnHttpHost) {
    const auto document = plat::Json::parse(readAll(shippedSettingsPath()));
    ASSERT_TRUE(document.ok());
    const auto& environments = document->asDictionary().get("environments").asDictionary();
    ASSERT_GE(environments.size(), 8u);
    std::size_t bases = 0;
    for (const auto& [environment, services] : environments) {
        for (const auto& [service, value] : services.asDictionary()) {
            if (service == "ims") {
                EXPECT_TRUE(value.asDictionary().get("host").asString().starts_with("http://")) << environment;
                continue;
            }
            EXPECT_TRUE(value.asString().starts_with("https://")) << environment << " " << service;
            ++bases;
        }
    }
    EXPECT_GT(bases, 50u);
}

TEST_F(IMEnvironmentTests, SandboxFoldersOutsideAndInsideProduction) {
    useEnvironment(5);
    auto sandbox = IMSSandBox::initWithDomain("com.77.im.sandbox.v8", "42");
    const fs::path doc = fs::path(plat::Sandbox::documentsDirectory()) / "com.77.im.sandbox.v8.5" / "42";
    EXPECT_EQ(sandbox->domain(), "com.77.im.sandbox.v8.5");
    EXPECT_EQ(sandbox->docPath(), doc.string());
    for (const char* sub : {"audio", "file", "pic/thumb", "pic/fullScreen", "pic/grpAvatar"}) {
        EXPECT_TRUE(fs::is_directory(doc / sub)) << sub;
    }
    EXPECT_TRUE(fs::is_directory(fs::path(plat::Sandbox::cachesDirectory()) / "com.77.im.sandbox.v8.5" / "42"));
    EXPECT_TRUE(fs::is_directory(sandbox->tmpPath()));
    EXPECT_TRUE(sandbox->tmpPath().ends_with("com.77.im.sandbox.v8.5/42"));

    // A folder removed later is made again when asked for; the avatar folder
    // is only returned.
    fs::remove_all(doc / "audio");
    EXPECT_EQ(sandbox->audioPath(), (doc / "audio").string());
    EXPECT_TRUE(fs::is_directory(doc / "audio"));
    sandbox->setDocPath("/elsewhere");
    EXPECT_EQ(sandbox->docPath(), "/elsewhere");
    EXPECT_FALSE(IMSSandBox::touch("/proc/not/a/folder"));

    useEnvironment(8);
    auto production = IMSSandBox::initWithDomain("com.77.im.sandbox.v8", "42");
    EXPECT_EQ(production->docPath(),
              (fs::path(plat::Sandbox::documentsDirectory()) / "com.77.im.sandbox.v8" / "42").string());
}

TEST_F(IMEnvironmentTests, ServerTimeIsTheLocalClockUntilALoginSetsTheOffset) {
    const auto local = [] { return static_cast<std::uint64_t>(plat::Clock::now()); };
    EXPECT_EQ(ServerTime::time(), local());
    ServerTime::setServerTime(1'000'000);
    EXPECT_EQ(ServerTime::time(), 1'000'000u);
    plat::test::advance(125.5);
    EXPECT_EQ(ServerTime::time(), 1'000'125u);

    LogCapture log;
    plat::SystemClockMonitor::clockDidChange();
    EXPECT_EQ(ServerTime::time(), 1'000'125u) << "a clock change only logs";
    const auto infos = log.messages(MUPLogFlagInfo);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], "[im.core.qj] time zone change: NSSystemClockDidChangeNotification");
}

TEST_F(IMEnvironmentTests, LanguageCodes) {
    const std::string bundle = homePath() + "/localized";
    for (const char* folder : {"id.lproj", "pt-BR.lproj", "en.lproj", "th.lproj"}) {
        fs::create_directories(fs::path(bundle) / folder);
    }
    plat::Bundle::setMainBundlePath(bundle);
    plat::Bundle::setPreferredLanguages({"id"});
    EXPECT_EQ(IMSLanguage::appLanguage(), "in");
    EXPECT_EQ(IMSLanguage::currentLanguage(), "in") << "following the system";
    plat::Bundle::setPreferredLanguages({"pt-BR"});
    EXPECT_EQ(IMSLanguage::appLanguage(), "pt-BR");
    plat::Bundle::setPreferredLanguages({"th"});
    EXPECT_EQ(IMSLanguage::appLanguage(), "th");

    auto manager = MUPI18nManager::sharedManager();
    manager->setSupportedLanguages({"zh-CN", "en", "id", "th"});
    for (const auto& [type, code] :
         std::vector<std::pair<std::int64_t, const char*>>{{2, "en"}, {1, "zh"}, {3, "in"}, {4, "th"}}) {
        manager->setLanguageType(type);
        plat::test::runPending();
        EXPECT_EQ(IMSLanguage::currentLanguage(), code) << type;
    }
    plat::Bundle::setPreferredLanguages({"en"});
}

TEST(IMSOnlineInfoTests, PlatformsFoldIntoAMaskThatKeepsEarlierBits) {
    IMSOnlineInfo pushing;
    pushing.setPlatFormTypeArray({1, 2, 3});
    pushing.setIsIOSPushing(true);
    EXPECT_EQ(pushing.mutlPointPlatformType(), 5);

    IMSOnlineInfo online;
    online.setPlatFormTypeArray({1, 2, 3});
    EXPECT_EQ(online.mutlPointPlatformType(), 7);
    online.setPlatFormTypeArray({4, 9});
    EXPECT_EQ(online.mutlPointPlatformType(), 15) << "earlier bits stay";

    IMSOnlineInfo empty;
    EXPECT_EQ(empty.mutlPointPlatformType(), 0);
    EXPECT_EQ(empty.uid(), "");
    EXPECT_FALSE(empty.isIOSPushing());
}

TEST(HTTPOperationHelperTests, OwnChecksCarryTheErrorBodyOfAServerError) {
    const auto error = HTTPOperationHelper::errorWithCode("IMSDK/GROUP_NOT_FOUND");
    EXPECT_EQ(error.domain(), "AddressBookErrorDomain");
    EXPECT_EQ(error.code(), 400);
    const auto info = error.userInfo().get(TDWErrorResponseKey).asObjectOf<TDWExtraErrorInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->code(), "IMSDK/GROUP_NOT_FOUND");
    const auto exception = HTTPOperationHelper::errorAddressBookException();
    EXPECT_EQ(exception.userInfo().get(TDWErrorResponseKey).asObjectOf<TDWExtraErrorInfo>()->code(),
              "IMSDK/ADDRESSBOOK_EXCEPTION");
    const plat::Error server("TDWErrorURLDomain", 404);
    EXPECT_EQ(HTTPOperationHelper::errorWith(plat::Value(), server), server);
}

}  // namespace
}  // namespace ims::test

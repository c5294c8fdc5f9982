#include <gtest/gtest.h>

#include "MUPFoundation/MUPI18nManager.h"
#include "TDWDataLayer/NSDictionary+TDWHelper.h"
#include "TDWDataLayer/NSError+TDWHelper.h"
#include "TDWDataLayer/NSURL+TDWHelper.h"
#include "TDWDataLayer/SocialCommonHelper.h"
#include "TDWDataLayer/TDWEnvironment.h"
#include "TDWDataLayer/TDWErrorConstants.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "plat/Bundle.h"
#include "plat/ModelMapper.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace {

using plat::Value;

TEST(TDWExtraErrorInfoTest, MapsTheBodyAsTextAndReadsTheServerTime) {
    auto info = TDWExtraErrorInfo::extraErrorInfoWithJSONDictionary(
        Value::dictionary({{"code", "UC/USER_NOT_FOUND"},
                           {"message", "x"},
                           {"request_id", 42},
                           {"host_id", "h"},
                           {"server_time", "2015-10-12T12:00:00.000+0800"}}));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->code(), "UC/USER_NOT_FOUND");
    EXPECT_EQ(info->message(), "x");
    EXPECT_EQ(info->requestID(), "42") << "a number arrives as its text";
    EXPECT_EQ(info->hostID(), "h");
    EXPECT_EQ(info->serverTime(), "2015-10-12T12:00:00.000+0800");
    ASSERT_TRUE(info->errorTime());
    EXPECT_DOUBLE_EQ(info->errorTime()->timeIntervalSince1970(), 1444622400.0);
    EXPECT_FALSE(TDWExtraErrorInfo::extraErrorInfoWithJSONDictionary(Value("text")));
}

TEST(TDWExtraErrorInfoTest, ServerTimeForms) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    const Case cases[] = {{"2015-10-12T04:00:00Z", 1444622400.0},
                          {"1444622400", 1444622400.0},
                          {"1444622400500", 1444622400.5},
                          {"", std::nullopt},
                          {"yesterday", std::nullopt},
                          {"-5", std::nullopt}};
    for (const auto& c : cases) {
        auto date = TDWExtraErrorInfo::dateFromServerTime(c.text);
        ASSERT_EQ(date.has_value(), c.seconds.has_value()) << c.text;
        if (date) {
            EXPECT_DOUBLE_EQ(date->timeIntervalSince1970(), *c.seconds) << c.text;
        }
    }
}

TEST(TDWExtraErrorInfoTest, ModelMapperKnowsTheClass) {
    TDWExtraErrorInfo::registerClass();
    plat::Error error;
    auto model = plat::ModelMapper::modelOfClass("TDWExtraErrorInfo",
                                                 Value::dictionary({{"code", "A/B"}, {"host_id", 7}}), &error);
    auto info = std::dynamic_pointer_cast<TDWExtraErrorInfo>(model);
    ASSERT_TRUE(info) << error.description();
    EXPECT_EQ(info->code(), "A/B");
    EXPECT_EQ(info->hostID(), "7");
}

TEST(TDWErrorHelperTest, ReadsTheBodyOfAnyDomain) {
    auto info = TDWExtraErrorInfo::init();
    info->setCode("IMSDK/GROUP_NOT_FOUND");
    info->setMessage("no such group");
    plat::Dictionary userInfo;
    userInfo.set(TDWErrorResponseKey, Value(info));
    userInfo.set(plat::kLocalizedDescriptionKey, "generic");
    plat::Error withBody("im", 401, userInfo);
    plat::Error plain = plat::Error::make("NSURLErrorDomain", -1001, "timed out");

    EXPECT_EQ(tdw_KXPErrorInfo(withBody), info);
    EXPECT_EQ(tdw_errorCode(withBody), "IMSDK/GROUP_NOT_FOUND");
    EXPECT_TRUE(tdw_isKXPError(withBody));
    EXPECT_EQ(tdw_localizedDescription(withBody), "no such group");

    EXPECT_EQ(tdw_KXPErrorInfo(plain), nullptr);
    EXPECT_EQ(tdw_errorCode(plain), "-1001");
    EXPECT_FALSE(tdw_isKXPError(plain));
    EXPECT_EQ(tdw_localizedDescription(plain), "timed out");

    info->setMessage("");
    EXPECT_EQ(tdw_localizedDescription(withBody), "generic") << "an empty server message falls back";
}

TEST(TDWURLHelperTest, ResourceHostAndURI) {
    struct Case {
        const char* url;
        const char* host;
        const char* uri;
    };
    const Case cases[] = {
        {"https://api.example.test/v0.1/users/7?x=%20y#frag", "api.example.test", "/v0.1/users/7?x=%20y"},
        {"http://127.0.0.1:8080/a/b", "127.0.0.1:8080", "/a/b"},
        {"https://h.test", "h.test", ""},
        {"https://h.test?q=1", "h.test", "?q=1"},
    };
    for (const auto& c : cases) {
        auto url = plat::URL::URLWithString(c.url);
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(tdw_resourceHost(*url), c.host) << c.url;
        EXPECT_EQ(tdw_resourceURI(*url), c.uri) << c.url;
    }
}

TEST(TDWHeaderHelperTest, AcceptLanguageFollowsTheInAppLanguage) {
    const std::pair<const char*, const char*> cases[] = {{"zh-Hans", "zh-CN"}, {"zh_TW", "zh-CN"}, {"id", "id"},
                                                         {"th-TH", "th"},      {"en-GB", "en"},    {"fr", "en"},
                                                         {"thx", "en"}};
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(tdw_acceptLanguageForLanguageCode(code), expected) << code;
    }
    TDWEnvironment::setLanguageProvider([] { return std::optional<std::string>("th"); });
    EXPECT_EQ(tdw_httpRequestHeaderDictionary(), plat::Dictionary({{"Accept-Language", "th"}}));
    TDWEnvironment::resetForTesting();
}

}  // namespace

namespace {

TEST(TDWHeaderHelperTest, WithoutAProviderTheInAppLanguageDecides) {
    plat::test::TestHome home;
    MUPI18nManager::resetSharedManagerForTesting();
    plat::Bundle::setPreferredLanguages({"th-TH"});
    EXPECT_EQ(tdw_httpRequestHeaderDictionary().get("Accept-Language"), plat::Value("th")) << "follows the system";
    MUPI18nManager::sharedManager()->setSupportedLanguages({"zh-CN", "en", "id", "th"});
    MUPI18nManager::sharedManager()->setLanguageType(MUPLanguageTypeIndonesian);
    ASSERT_TRUE(plat::test::runUntil(
        [] { return MUPI18nManager::sharedManager()->currentLanguageType() == MUPLanguageTypeIndonesian; }));
    EXPECT_EQ(tdw_httpRequestHeaderDictionary().get("Accept-Language"), plat::Value("id"));
    plat::Bundle::setPreferredLanguages({});
    MUPI18nManager::resetSharedManagerForTesting();
}

}  // namespace

namespace {

TEST(SocialCommonHelperTest, FillsTheSignedInUsersPlaceholders) {
    EXPECT_EQ(SocialCommonHelper::addressAuthReplace(""), "");
    const std::string address = "https://shop.test/p?u=${uid}&i=#uid#&j=#user_id#&k=${user_id}&n=${nickname}&a=${auth}";
    EXPECT_EQ(SocialCommonHelper::addressAuthReplace(address), address) << "nobody signed in: nothing filled";

    std::vector<std::pair<std::string, std::string>> signed_;
    TDWEnvironment::setCurrentUserIdProvider([] { return std::optional<std::string>("1001"); });
    EXPECT_EQ(SocialCommonHelper::addressAuthReplace(address), address) << "no service host configured: nothing filled";
    TDWEnvironment::setServiceURLProvider(
        [](const std::string& url) { return url == "https://shop.test" || url == "https://other.test"; });
    TDWEnvironment::setAuthorizationProvider([&](const std::string& method, const std::string& url) {
        signed_.emplace_back(method, url);
        return url == "https://shop.test" ? std::optional<std::string>("MAC id=\"t\",mac=\"a+b/\"") : std::nullopt;
    });
    EXPECT_EQ(SocialCommonHelper::addressAuthReplace(address),
              "https://shop.test/p?u=1001&i=1001&j=1001&k=1001&n=1001&a=MAC%20id%3D%22t%22%2Cmac%3D%22a%2Bb%2F%22");
    EXPECT_EQ(signed_, (std::vector<std::pair<std::string, std::string>>{{"GET", "https://shop.test"}}));

    TDWEnvironment::setNicknameProvider([] { return std::optional<std::string>("李 &x"); });
    EXPECT_EQ(SocialCommonHelper::addressAuthReplace("https://other.test/?n=${nickname}&a=${auth}"),
              "https://other.test/?n=%E6%9D%8E%20%26x&a=${auth}")
        << "a host the signer does not sign for keeps ${auth}";
    EXPECT_EQ(SocialCommonHelper::addressAuthReplace("https://shop.test/plain"), "https://shop.test/plain");
    for (const std::string foreign :
         {"https://evil.test/p?u=${uid}&i=#uid#&n=${nickname}&a=${auth}", "http://shop.test/p?u=${uid}",
          "https://shop.test:8443/p?u=#user_id#", "relative/p?u=${uid}"}) {
        EXPECT_EQ(SocialCommonHelper::addressAuthReplace(foreign), foreign) << "not a configured service host";
    }
    TDWEnvironment::resetForTesting();
}

}  // namespace

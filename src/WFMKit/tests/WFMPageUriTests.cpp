#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LogCapture.h"
#include "support/TestHome.h"
#include "plat/Sandbox.h"
#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMPageUriFactory.h"
#include "WFMKit/WFMPageWrapper.h"
#include "WFMKit/WFMProtocolManager.h"
#include "WFMKit/WFMProtocolUtils.h"

namespace {

using Opt = std::optional<std::string>;

struct UriCase {
    const char* text;
    bool valid;
    Opt protocol;
    std::int64_t type;
    Opt plugin;
    Opt pageName;
    Opt pageSeq;
    plat::Dictionary params;
};

class WFMPageUriTable : public ::testing::TestWithParam<UriCase> {};

TEST_P(WFMPageUriTable, ParsesAsSpecified) {
    const UriCase& c = GetParam();
    LogCapture log;
    auto uri = WFMPageUri::initWithURL(c.text);
    const auto errors = log.errors();
    if (!c.valid) {
        EXPECT_EQ(uri, nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], std::string("URL【") + c.text + "】不合法，请检查是否符合标准");
        return;
    }
    EXPECT_TRUE(errors.empty());
    ASSERT_NE(uri, nullptr);
    EXPECT_TRUE(uri->isValid());
    EXPECT_EQ(uri->getProtocol(), c.protocol);
    EXPECT_EQ(uri->getProtocolType(), c.type);
    EXPECT_EQ(uri->getPlugin(), c.plugin);
    EXPECT_EQ(uri->getPageName(), c.pageName);
    EXPECT_EQ(uri->getPageSeq(), c.pageSeq);
    ASSERT_NE(uri->getParam(), nullptr);
    EXPECT_EQ(*uri->getParam(), c.params);
    EXPECT_EQ(uri->getPageUrl(), Opt(c.text));
}

const UriCase kCases[] = {
    {"cmp://vev.ud.iverod.appbox/appboxList", true, "cmp", 0, "vev.ud.iverod.appbox", "appboxList", {}, {}},
    {"cmp://com.qj.social.main/chat/42?id=7&name=li%20lei",
     true,
     "cmp",
     0,
     "com.qj.social.main",
     "chat",
     "42",
     {{"id", "7"}, {"name", "li lei"}}},
    {"cmp://com.qj.social.main/a/b/c", false, {}, -1, {}, {}, {}, {}},
    {"cmp://com.qj.social.main", false, {}, -1, {}, {}, {}, {}},
    {"cmp://com.qj.social.main/", false, {}, -1, {}, {}, {}, {}},
    {"CMP://com.qj.social.main/page", false, {}, -1, {}, {}, {}, {}},
    {"HTTPS://Example.com/a/b/c?x=1", true, "html", 1, "Example.com", {}, {}, {{"x", "1"}}},
    {"http://example.com", true, "html", 1, "example.com", {}, {}, {}},
    {"local://index.html", true, "html", 1, "index.html", {}, {}, {}},
    {"online://app/index.html", true, "html", 1, "app", {}, {}, {}},
    {"httpx://example.com/a", false, {}, -1, {}, {}, {}, {}},
    {"ftp://files.example.com/pub/readme.txt", true, "ftp", -1, "files.example.com", "pub", "readme.txt", {}},
    {"ftp://files.example.com", false, {}, -1, {}, {}, {}, {}},
    {"cmpx://com.qj.x/page", true, "cmpx", -1, "com.qj.x", "page", {}, {}},
    {"cmp://c.d/p?a=1&a=2&flag&empty=", true, "cmp", 0, "c.d", "p", {}, {{"a", "2"}, {"empty", ""}}},
    {"cmp://c.d/p?name=%E4%BD%A0%E5%A5%BD", true, "cmp", 0, "c.d", "p", {}, {{"name", "你好"}}},
    {"cmp://c.d/has space", false, {}, -1, {}, {}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, WFMPageUriTable, ::testing::ValuesIn(kCases));

// The application's own outputs: each refused text leaves exactly one line in the log file.
TEST(WFMPageUriLogFile, EachInvalidUriLeavesOneErrorRecordInTheLogFile) {
    plat::test::TestHome home;
    MUPLog::resetForTesting();
    MUPLog::load();
    const char* invalid[] = {"cmp://a.b/x/y/z", "CMP://a.b/page", "cmp://a.b", "httpx://a.b/c"};
    for (const char* text : invalid) {
        EXPECT_EQ(WFMPageUri::initWithURL(text), nullptr);
    }
    EXPECT_NE(WFMPageUri::initWithURL("cmp://a.b/fine"), nullptr);
    MUPLog::flush();
    std::string logs;
    for (const auto& entry : std::filesystem::directory_iterator(plat::Sandbox::cachesDirectory() + "/Logs")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        logs += text.str();
    }
    MUPLog::resetForTesting();
    auto count = [&](const std::string& needle) {
        std::size_t n = 0;
        for (auto at = logs.find(needle); at != std::string::npos; at = logs.find(needle, at + 1)) ++n;
        return n;
    };
    for (const char* text : invalid) {
        EXPECT_EQ(count(std::string("URL【") + text + "】不合法，请检查是否符合标准"), 1u) << text;
    }
    EXPECT_EQ(count("cmp://a.b/fine"), 0u);
}

TEST(WFMPageUri, BlankTextGivesAPageUriWithoutParser) {
    LogCapture log;
    for (const char* text : {"", "   ", " \n\t"}) {
        EXPECT_EQ(WFMPageUriFactory::pageUriWithUrl(text), nullptr);
        auto uri = WFMPageUri::initWithURL(text);
        ASSERT_NE(uri, nullptr);
        EXPECT_TRUE(uri->isValid());
        EXPECT_EQ(uri->internalUri(), nullptr);
        EXPECT_EQ(uri->getProtocol(), std::nullopt);
        EXPECT_EQ(uri->getProtocolType(), WFMProtocolTypeUnknown);
        EXPECT_EQ(uri->getPlugin(), std::nullopt);
        EXPECT_EQ(uri->getParam(), nullptr);
    }
    EXPECT_TRUE(log.records().empty());
}

TEST(WFMPageUri, FactoryChoosesParserByLowerCasedStart) {
    LogCapture log;
    EXPECT_NE(std::dynamic_pointer_cast<WFMComponentUri>(WFMPageUriFactory::pageUriWithUrl("CMP://a.b/p")), nullptr);
    EXPECT_TRUE(WFMPageUriFactory::pageUriWithUrl("CMP://a.b/p")->invalid());
    auto web = WFMPageUriFactory::pageUriWithUrl("Https://a.b/p");
    EXPECT_EQ(web->className(), WFMHtmlUri::initWithURL("http://x")->className());
    EXPECT_NE(std::dynamic_pointer_cast<WFMUnknownUri>(WFMPageUriFactory::pageUriWithUrl("ftp://a.b/p")), nullptr);
}

TEST(WFMPageUri, CutForms) {
    auto uri = WFMPageUri::initWithURL("cmp://com.qj.a.b/page/2?x=1&y=2");
    ASSERT_NE(uri, nullptr);
    EXPECT_EQ(uri->getUrlWithoutProtocal(), Opt("com.qj.a.b/page/2?x=1&y=2"));
    EXPECT_EQ(uri->getUrlWithoutParameters(), Opt("cmp://com.qj.a.b/page/2"));

    // A later "//" cuts the answer there.
    auto web = WFMPageUri::initWithURL("https://h.example/a//b?q=1");
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->getUrlWithoutProtocal(), Opt("h.example/a"));
    EXPECT_EQ(WFMPageUri::initWithURL("https://h.example/a")->getUrlWithoutParameters(), Opt("https://h.example/a"));
}

TEST(WFMPageUri, SetUrlReparsesAndMayBecomeInvalid) {
    LogCapture log;
    auto uri = WFMPageUri::initWithURL("cmp://a.b/one?k=v");
    ASSERT_NE(uri, nullptr);
    auto parser = uri->internalUri();
    uri->setUrl("cmp://a.b/one?k=v");
    EXPECT_EQ(uri->internalUri(), parser);  // same text: nothing changes

    uri->setUrl("cmp://a.b/x/y/z");
    EXPECT_FALSE(uri->isValid());
    EXPECT_EQ(uri->url(), std::nullopt);
    EXPECT_EQ(uri->getProtocol(), std::nullopt);
    EXPECT_EQ(uri->getPageName(), std::nullopt);
    EXPECT_EQ(uri->getParam(), nullptr);
    EXPECT_EQ(log.errors().size(), 1u);

    uri->setUrl("https://h.example/");
    EXPECT_TRUE(uri->isValid());
    EXPECT_EQ(uri->getProtocolType(), WFMProtocolTypeHtml);
}

TEST(WFMPageUri, SetParamReplacesContentsButNotTheText) {
    auto uri = WFMPageUri::initWithURL("cmp://a.b/p?k=v");
    uri->getParam()->set("added", 1);
    EXPECT_EQ(uri->getParam()->size(), 2u);
    uri->setParam(plat::Dictionary{{"only", "this"}});
    EXPECT_EQ(*uri->getParam(), (plat::Dictionary{{"only", "this"}}));
    EXPECT_EQ(uri->url(), Opt("cmp://a.b/p?k=v"));
    uri->setParam({});
    EXPECT_TRUE(uri->getParam()->empty());
}

TEST(WFMPageUri, DescriptionNamesClassAndUrl) {
    auto uri = WFMPageUri::initWithURL("cmp://a.b/p");
    const std::string text = uri->description();
    EXPECT_TRUE(text.starts_with("<WFMPageUri: 0x")) << text;
    EXPECT_TRUE(text.ends_with("> cmp://a.b/p")) << text;
}

TEST(WFMPageWrapper, NilParameterIsStoredAsEmptyString) {
    auto wrapper = WFMPageWrapper::initWithController(nullptr);
    EXPECT_TRUE(wrapper->getParam().empty());
    wrapper->setParam("a", plat::Value());
    wrapper->setParam("b", 5);
    EXPECT_EQ(wrapper->getParam("a"), plat::Value(""));
    EXPECT_EQ(wrapper->getParam("b"), plat::Value(5));
    wrapper->setParam(plat::Dictionary{{"c", true}});
    EXPECT_EQ(wrapper->getParam(), (plat::Dictionary{{"c", true}}));
}

TEST(WFMProtocolUtils, ComponentIdRule) {
    EXPECT_EQ(WFMProtocolUtils::getComId("  com.qj.social \n", "main"), Opt("com.qj.social.main"));
    EXPECT_EQ(WFMProtocolUtils::getComId("com.qj", " x "), Opt("com.qj.x"));
    EXPECT_EQ(WFMProtocolUtils::getComId("com.qj", "  "), std::nullopt);
    EXPECT_EQ(WFMProtocolUtils::getComId("", "main"), std::nullopt);
}

class CountingHandler : public WFMResourceProtocol {
public:
    void goPage(const plat::Dictionary&, const std::shared_ptr<WFMPageUri>&) override {}
    void goPage(const plat::Dictionary&, const std::shared_ptr<WFMPageUri>&, WFMPageResultCallback) override {}
    std::shared_ptr<WFMPageWrapper> getPage(const std::shared_ptr<WFMPageUri>&) override { return nullptr; }
    void initialize(const WFMComponentEntries& entries) override {
        initialized += 1 + static_cast<int>(entries.size());
    }
    void afterBuild(const WFMComponentEntries&) override { ++built; }
    bool registerComponent(const std::shared_ptr<WFMComponentBase>&, const std::string&) override { return false; }
    bool haveRegister(const std::string&) override { return false; }
    void triggerEvent(const plat::Value&, const std::string&, const plat::Dictionary&) override {}
    void triggerEventAsync(const plat::Value&, const std::string&, const plat::Dictionary&) override {}
    plat::Value triggerEventSync(const plat::Value&, const std::string&, const plat::Dictionary&) override {
        return {};
    }
    void registerEvent(const std::string&, const std::string&, const std::string&) override {}
    void registerEvent(const std::string&, const std::string&, const std::string&, bool) override {}
    int initialized = 0;
    int built = 0;
};

TEST(WFMProtocolManager, RegistryRefusesNullAndTakenNames) {
    auto manager = WFMProtocolManager::initWithConfig(nullptr);
    auto cmp = std::make_shared<CountingHandler>();
    auto html = std::make_shared<CountingHandler>();
    EXPECT_FALSE(manager->addProtocol(nullptr, "cmp"));
    EXPECT_TRUE(manager->addProtocol(cmp, "cmp"));
    EXPECT_FALSE(manager->addProtocol(html, "cmp"));
    EXPECT_TRUE(manager->addProtocol(html, "html"));
    EXPECT_EQ(manager->getProtocol("cmp"), cmp);
    EXPECT_TRUE(manager->existProtocol("html"));
    EXPECT_FALSE(manager->existProtocol("ftp"));

    manager->initialize({nullptr, nullptr});
    manager->afterBuild({});
    EXPECT_EQ(cmp->initialized, 3);
    EXPECT_EQ(html->initialized, 3);
    EXPECT_EQ(cmp->built, 1);
    EXPECT_EQ(html->built, 1);
}

}  // namespace

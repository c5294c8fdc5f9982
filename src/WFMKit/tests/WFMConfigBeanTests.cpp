#include <gtest/gtest.h>

#include <limits>

#include "LogCapture.h"
#include "WFMKit/WFMConfigAppBean.h"
#include "WFMKit/WFMConfigBean.h"
#include "WFMKit/WFMConfigComponentBean.h"
#include "WFMKit/WFMConfigServiceBean.h"
#include "plat/Json.h"

namespace {

plat::Value json(std::string_view text) {
    auto parsed = plat::Json::parse(text, {.fragmentsAllowed = true});
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? parsed.value() : plat::Value();
}

constexpr std::int64_t kNoGroup = std::numeric_limits<std::int64_t>::max();

TEST(WFMConfigBean, PageWithoutPropertiesHasAllItsMembers) {
    auto bean = WFMConfigBean::initWithConfigId("home", json(R"({"template": "cmp://a.b/home", "title": "Home"})"));
    ASSERT_NE(bean, nullptr);
    EXPECT_EQ(bean->getConfigId(), "home");
    EXPECT_EQ(bean->getTemplate(), plat::Value("cmp://a.b/home"));
    EXPECT_EQ(bean->getPropertyWithKey("template")->toString(), "cmp://a.b/home");
    EXPECT_EQ(bean->getPropertyWithKey("title")->toString(), "Home");
    EXPECT_EQ(bean->getAllRawProperty(), json(R"({"template": "cmp://a.b/home", "title": "Home"})"));
}

TEST(WFMConfigBean, PropertiesMemberWinsAndIdComesFromComponent) {
    const auto entry = json(R"({"component": {"namespace": " com.qj.a ", "name": "main"},
                               "properties": {"k": "v", "n": 3}})");
    auto bean = WFMConfigBean::initWithConfigId(std::nullopt, entry);
    ASSERT_NE(bean, nullptr);
    EXPECT_EQ(bean->getConfigId(), "com.qj.a.main");
    EXPECT_EQ(bean->getPropertyWithKey("component"), WFMConfigPropertyAccess::nilAccess());
    EXPECT_EQ(bean->getPropertyWithKey("n")->toInteger(), 3);
    EXPECT_EQ(bean->getAllRawProperty(), entry["properties"]);
    const auto singles = bean->getAllSingleProperty();
    ASSERT_TRUE(singles);
    EXPECT_EQ(singles->size(), 1u);
    EXPECT_TRUE(singles->contains("k"));
}

TEST(WFMConfigBean, PropertyObjectThatIsNoObjectGivesNoBeanAndOneRecord) {
    for (const char* text : {R"({"component": {"namespace": "com.qj", "name": "svc"}, "properties": "text"})",
                             R"({"component": {"namespace": "com.qj", "name": "svc"}, "properties": null})",
                             R"({"component": {"namespace": "com.qj", "name": "svc"}, "properties": [1]})"}) {
        LogCapture log;
        EXPECT_EQ(WFMConfigServiceBean::initWithConfigId(std::nullopt, json(text)), nullptr) << text;
        const auto errors = log.errors();
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_EQ(errors[0], "config id：com.qj.svc properties为null或不是一个map");
    }
}

TEST(WFMConfigBean, EmptyObjectsAndArraysAreDroppedAtEveryDepth) {
    auto bean = WFMConfigBean::initWithConfigId(
        "p", json(R"({"empty": {}, "none": [], "list": [{}, 5, []], "deep": {"a": {"b": {}}, "c": [[], {}]},
                     "keep": {"x": [{"y": 1}]}})"));
    ASSERT_NE(bean, nullptr);
    const auto& all = bean->getAllProperty();
    ASSERT_TRUE(all);
    EXPECT_FALSE(all->contains("empty"));
    EXPECT_FALSE(all->contains("none"));
    // Emptiness is judged on the input: {"b": {}} is not empty, so "a" stays, as an empty map.
    const auto deep = bean->getPropertyWithKey("deep")->toDictionary();
    ASSERT_TRUE(deep);
    ASSERT_TRUE(deep->contains("a"));
    EXPECT_TRUE(deep->at("a")->toDictionary()->empty());
    EXPECT_TRUE(deep->at("c")->toArray()->empty());
    const auto list = bean->getPropertyWithKey("list")->toArray();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0]->toInteger(), 5);
    EXPECT_EQ(bean->getPropertyWithKey("keep")->toOriginDictionary({}), json(R"({"x": [{"y": 1}]})").asDictionary());

    auto empty = WFMConfigBean::initWithConfigId("e", json("{}"));
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->getAllProperty());
    EXPECT_FALSE(empty->getAllSingleProperty());
}

TEST(WFMConfigBean, AbsentKeyGivesTheEmptyAccessorAndItsDefault) {
    auto bean = WFMConfigBean::initWithConfigId("p", json(R"({"a": 1})"));
    EXPECT_TRUE(bean->getPropertyWithKey("missing")->toBool(true));
    EXPECT_EQ(bean->getPropertyWithKey("  "), WFMConfigPropertyAccess::nilAccess());
    EXPECT_EQ(bean->getPropertyWithKey(""), WFMConfigPropertyAccess::nilAccess());
}

TEST(WFMConfigBean, GroupedProperties) {
    auto bean = WFMConfigBean::initWithConfigId(
        "p", json(R"({"tabs": [{"title": "A"}, "plain", {"title": "C"}], "n": 4, "emptyGroup": []})"));
    ASSERT_NE(bean, nullptr);
    EXPECT_EQ(bean->getPropertyWithKey("title", "tabs")->toString(), "A");
    EXPECT_EQ(bean->getPropertyWithKey("title", 2, "tabs")->toString(), "C");
    const auto& nil = WFMConfigPropertyAccess::nilAccess();
    EXPECT_EQ(bean->getPropertyWithKey("title", 1, "tabs"), nil);
    EXPECT_EQ(bean->getPropertyWithKey("title", 3, "tabs"), nil);
    EXPECT_EQ(bean->getPropertyWithKey("other", 0, "tabs"), nil);
    EXPECT_EQ(bean->getPropertyWithKey("title", 0, " "), nil);
    EXPECT_EQ(bean->getGroupItemCountWithGroup("tabs"), 3);
    EXPECT_EQ(bean->getGroupItemCountWithGroup("n"), kNoGroup);
    EXPECT_EQ(bean->getGroupItemCountWithGroup("emptyGroup"), kNoGroup);
    EXPECT_EQ(bean->getGroupItemCountWithGroup(""), kNoGroup);
}

TEST(WFMConfigAppBean, WholeFileIsThePropertySetAndNeverInvalid) {
    LogCapture log;
    auto bean = WFMConfigAppBean::initWithConfigId("app/config.json",
                                                   json(R"({"launcher": "cmp://a.b/home", "properties": 1})"));
    ASSERT_NE(bean, nullptr);
    EXPECT_EQ(bean->getPropertyWithKey("properties")->toInteger(), 1);
    EXPECT_EQ(bean->getPropertyWithKey("launcher")->toString(), "cmp://a.b/home");
    auto missing = WFMConfigAppBean::initWithConfigId("app/config.json", plat::Value());
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->getAllProperty());
    EXPECT_TRUE(log.errors().empty());
}

TEST(WFMConfigComponentBean, EventHandlersAndTheirSyncFlag) {
    const auto entry = json(R"({
        "component": {"namespace": "com.qj", "name": "main"},
        "properties": {"k": 1},
        "event": {
            "evt_a": [
                {"component": {"namespace": "com.qj", "name": "main"}, "handler": "receive_evt_a"},
                {"component": {"namespace": "com.qj", "name": "other"}, "handler": "h0", "sync": 0},
                {"component": {"namespace": "com.qj", "name": "other"}, "handler": "h1", "sync": 1},
                {"component": {"namespace": "com.qj", "name": "other"}, "handler": "h2", "sync": 2}
            ],
            "evt_b": [{"handler": "lonely"}],
            "evt_c": []
        }})");
    auto bean = WFMConfigComponentBean::initWithConfigId(std::nullopt, entry);
    ASSERT_NE(bean, nullptr);
    const auto& handlers = bean->getEventHandlers();
    ASSERT_EQ(handlers.size(), 5u);
    struct Expected {
        const char* event;
        std::optional<std::string> id;
        const char* method;
        bool sync;
    } expected[] = {{"evt_a", "com.qj.main", "receive_evt_a", true},
                    {"evt_a", "com.qj.other", "h0", false},
                    {"evt_a", "com.qj.other", "h1", true},
                    {"evt_a", "com.qj.other", "h2", false},
                    {"evt_b", std::nullopt, "lonely", true}};
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        EXPECT_EQ(handlers[i]->wantReristerEventName(), expected[i].event) << i;
        EXPECT_EQ(handlers[i]->wantReristerId(), expected[i].id) << i;
        EXPECT_EQ(handlers[i]->handlerEventDealWithMethod(), expected[i].method) << i;
        EXPECT_EQ(handlers[i]->isSyncRegister(), expected[i].sync) << i;
    }
    EXPECT_TRUE(WFMConfigComponentBean::parseEventHandler(plat::Value()).empty());
    EXPECT_TRUE(WFMConfigComponentBean::parseEventHandler(json("{}")).empty());
}

}  // namespace

#include <gtest/gtest.h>

#include <limits>

#include "WFMKit/WFMConfigPropertyAccess.h"
#include "WFMKit/WFMPageUri.h"
#include "plat/Json.h"

namespace {

WFMConfigPropertyAccessPtr accessOf(const plat::Value& v) { return WFMConfigPropertyAccess::accessWithObject(v); }

WFMConfigPropertyAccessPtr accessOfJson(std::string_view json) {
    auto parsed = plat::Json::parse(json, {.fragmentsAllowed = true});
    EXPECT_TRUE(parsed.ok()) << json;
    return accessOf(parsed.value());
}

struct ScalarCase {
    const char* json;
    bool boolResult;  // toBool(default: true would show a fallback)
    bool boolUsable;
    std::int64_t integer;  // toInteger(default -99)
    bool integerUsable;
    const char* text;  // toString(default "DEF")
};

class ScalarConversions : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(ScalarConversions, FollowTheUsabilityRules) {
    const auto& c = GetParam();
    auto access = accessOfJson(c.json);
    // A default of the opposite truth value shows whether it was used.
    EXPECT_EQ(access->toBool(!c.boolResult), c.boolUsable ? c.boolResult : !c.boolResult) << c.json;
    EXPECT_EQ(access->toInteger(-99), c.integerUsable ? c.integer : -99) << c.json;
    EXPECT_EQ(access->toString("DEF"), c.text) << c.json;
}

const ScalarCase kScalars[] = {
    {"\"YES\"", true, true, 0, true, "YES"},
    {"\"t\"", true, true, 0, true, "t"},
    {"\"007\"", true, true, 7, true, "007"},
    {"\"-1\"", true, true, -1, true, "-1"},
    {"\"NO\"", false, true, 0, true, "NO"},
    {"\"0\"", false, true, 0, true, "0"},
    {"\"abc\"", false, true, 0, true, "abc"},
    {"\"42abc\"", true, true, 42, true, "42abc"},
    {"\"  \\n \"", false, false, 0, false, "DEF"},
    {"\"\"", false, false, 0, false, "DEF"},
    {"\"99999999999999999999\"", true, true, std::numeric_limits<std::int64_t>::max(), true, "99999999999999999999"},
    {"12", true, true, 12, true, "12"},
    {"2.9", true, true, 2, true, "2.9"},
    {"-2.9", true, true, -2, true, "-2.9"},
    {"0", false, true, 0, true, "0"},
    {"true", true, true, 1, true, "1"},
    {"false", false, true, 0, true, "0"},
    {"null", false, false, 0, false, "<null>"},
    {"[1, 2]", false, false, 0, false, "(\n    1,\n    2\n)"},
};

INSTANTIATE_TEST_SUITE_P(Table, ScalarConversions, ::testing::ValuesIn(kScalars));

TEST(WFMConfigPropertyAccess, NilAccessAlwaysGivesTheDefault) {
    const auto& nil = WFMConfigPropertyAccess::nilAccess();
    EXPECT_EQ(nil, WFMConfigPropertyAccess::nilAccess());
    EXPECT_TRUE(nil->isNothing());
    EXPECT_TRUE(nil->originObject().isNil());
    EXPECT_EQ(nil->toString(), std::nullopt);
    EXPECT_EQ(nil->toString("d"), "d");
    EXPECT_TRUE(nil->toBool(true));
    EXPECT_FALSE(nil->toBool());
    EXPECT_EQ(nil->toInteger(5), 5);
    EXPECT_EQ(nil->toInteger(), 0);
    EXPECT_EQ(nil->toArray(), std::nullopt);
    EXPECT_EQ(nil->toArray({WFMConfigPropertyAccess::nilAccess()}).size(), 1u);
    EXPECT_EQ(nil->toOriginArray({1}), plat::Array{1});
    EXPECT_EQ(nil->toDictionary(), std::nullopt);
    EXPECT_EQ(nil->toOriginDictionary({{"a", 1}}), (plat::Dictionary{{"a", 1}}));
    auto page = WFMPageUri::initWithURL("cmp://a.b/p");
    EXPECT_EQ(nil->toPage(page), page);
    EXPECT_EQ(nil->toPage(), nullptr);
    EXPECT_EQ(nil->toColor(plat::Color::red()), plat::Color::red());
    EXPECT_EQ(nil->toAccessWithKey("k", 0), nil);
    EXPECT_EQ(accessOf(plat::Value())->toString(), std::nullopt);
}

TEST(WFMConfigPropertyAccess, CollectionsAndTheirDefaults) {
    auto map = accessOfJson(R"({"a": 1})");
    auto list = accessOfJson("[1, 2]");
    EXPECT_EQ(map->toArray({}).size(), 0u);
    EXPECT_EQ(map->toArray(), std::nullopt);
    EXPECT_EQ(list->toDictionary(), std::nullopt);
    ASSERT_TRUE(map->toDictionary());
    EXPECT_EQ(map->toDictionary()->at("a")->toInteger(), 1);
    ASSERT_TRUE(list->toArray());
    EXPECT_EQ(list->toArray()->at(1)->toInteger(), 2);
    EXPECT_EQ(list->toOriginDictionary({{"d", 1}}), (plat::Dictionary{{"d", 1}}));
    EXPECT_EQ(map->toOriginArray({"d"}), plat::Array{"d"});
    // The origin object keeps the accessors inside.
    const plat::Value origin = map->originObject();
    ASSERT_TRUE(origin.isDictionary());
    EXPECT_NE(origin["a"].asObjectOf<WFMConfigPropertyAccess>(), nullptr);
}

TEST(WFMConfigPropertyAccess, UnwrappingGivesPlainValuesAllTheWayDown) {
    auto access = accessOfJson(R"({"tabs": [{"title": "Home", "badge": {"n": 2}}, {"title": "Me"}], "on": true})");
    const plat::Dictionary plain = access->toOriginDictionary({});
    const auto expected =
        plat::Json::parse(R"({"tabs": [{"title": "Home", "badge": {"n": 2}}, {"title": "Me"}], "on": true})");
    EXPECT_EQ(plat::Value(plain), expected.value());
    // No accessor is left anywhere inside.
    EXPECT_TRUE(plain.get("tabs")[0]["badge"].isDictionary());
    EXPECT_TRUE(plain.get("tabs")[1]["title"].isString());
}

TEST(WFMConfigPropertyAccess, UnwrappingLeavesOutWhatUnwrapsToNothing) {
    WFMConfigPropertyDictionary inner;  // an empty map unwraps to none
    WFMConfigPropertyArray list{WFMConfigPropertyAccess::accessWithDictionary(inner), accessOf(5),
                                WFMConfigPropertyAccess::accessWithArray({}), WFMConfigPropertyAccess::nilAccess(),
                                accessOf("x")};
    auto plain = WFMConfigPropertyAccess::originConfigPropertyArrayFromConfigPropertyAccess(&list);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, (plat::Array{5, "x"}));
    EXPECT_EQ(WFMConfigPropertyAccess::originConfigPropertyArrayFromConfigPropertyAccess(nullptr), std::nullopt);
    WFMConfigPropertyArray empty;
    EXPECT_EQ(WFMConfigPropertyAccess::originConfigPropertyArrayFromConfigPropertyAccess(&empty), std::nullopt);
    EXPECT_EQ(WFMConfigPropertyAccess::originConfigPropertyDictionaryFromConfigPropertyAccess(&inner), std::nullopt);
    // A map whose only member is an empty list is present but empty.
    WFMConfigPropertyDictionary onlyEmpty{{"l", WFMConfigPropertyAccess::accessWithArray({})}};
    EXPECT_EQ(WFMConfigPropertyAccess::originConfigPropertyDictionaryFromConfigPropertyAccess(&onlyEmpty),
              plat::Dictionary());
}

TEST(WFMConfigPropertyAccess, ElementLookUp) {
    auto groups = accessOfJson(R"([{"name": "a"}, "text", {"other": 1}])");
    EXPECT_EQ(groups->toAccessWithKey("name", 0)->toString(), "a");
    const auto& nil = WFMConfigPropertyAccess::nilAccess();
    EXPECT_EQ(groups->toAccessWithKey("name", -1), nil);
    EXPECT_EQ(groups->toAccessWithKey("name", 3), nil);                            // index equal to the count
    EXPECT_EQ(groups->toAccessWithKey("name", 1), nil);                            // element is a string
    EXPECT_EQ(groups->toAccessWithKey("name", 2), nil);                            // key absent
    EXPECT_EQ(groups->toAccessWithKey("  ", 0), nil);                              // blank key
    EXPECT_EQ(accessOfJson(R"({"name": "a"})")->toAccessWithKey("name", 0), nil);  // not a list
}

TEST(WFMConfigPropertyAccess, PagesAndColoursFromText) {
    auto fallback = WFMPageUri::initWithURL("cmp://d.e/fallback");
    EXPECT_EQ(accessOf(12)->toPage(fallback), fallback);
    EXPECT_EQ(accessOf("  ")->toPage(fallback), fallback);
    auto page = accessOf("cmp://com.qj.a/home?x=1")->toPage(fallback);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPlugin(), "com.qj.a");
    // A usable text that is no page URI gives none, not the default.
    EXPECT_EQ(accessOf("cmp://com.qj.a")->toPage(fallback), nullptr);

    EXPECT_EQ(accessOf("#FF0000")->toColor(), plat::Color(1, 0, 0, 1));
    EXPECT_EQ(accessOf("#12345")->toColor(plat::Color::blue()), std::nullopt);
    EXPECT_EQ(accessOf(3)->toColor(plat::Color::blue()), plat::Color::blue());
}

}  // namespace

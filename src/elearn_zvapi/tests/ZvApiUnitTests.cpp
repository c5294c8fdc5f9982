// The request object's helpers, the result rules of the model, conversions
// and entity mapping, without a network.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "elearn_zvapi/ZvApiEntity.h"
#include "elearn_zvapi/ZvApiModel.h"
#include "plat/Json.h"
#include "plat/StringUtils.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace {

// Entities of the mapping table.
class TagEntity : public ZvApiEntity {
public:
    plat::Value name;
};

class BaseCourse : public ZvApiEntity {
public:
    plat::Value baseTitle;
};

class Course : public BaseCourse {
public:
    plat::Value count, title, created, items, rawItems, extra, mappedExtra, tag, courseId, level, untyped, uid, score;
};

template <class T>
auto valueProperty(plat::Value T::*member) {
    return std::make_pair([member](const T& self) { return self.*member; },
                          [member](T& self, const plat::Value& value) { self.*member = value; });
}

void registerEntities() {
    ZvApiEntity::registerClass();
    auto& registry = plat::ClassRegistry::shared();
    {
        auto [get, set] = valueProperty(&TagEntity::name);
        registry.define<TagEntity>("TagEntity", "ZvApiEntity").declared("name", "T@\"NSString\"", get, set);
    }
    {
        auto [get, set] = valueProperty(&BaseCourse::baseTitle);
        registry.define<BaseCourse>("BaseCourse", "ZvApiEntity").declared("baseTitle", "T@\"NSString\"", get, set);
    }
    auto builder = registry.define<Course>("Course", "BaseCourse");
    struct Row {
        const char* name;
        const char* attributes;
        plat::Value Course::*member;
    };
    for (const Row& row :
         {Row{"count", "T@\"NSNumber\"", &Course::count}, Row{"title", "T@\"NSString\"", &Course::title},
          Row{"created", "T@\"NSDate\"", &Course::created}, Row{"items", "T@\"NSArray\"", &Course::items},
          Row{"rawItems", "T@\"NSArray\"", &Course::rawItems}, Row{"extra", "T@\"NSDictionary\"", &Course::extra},
          Row{"mappedExtra", "T@\"NSDictionary\"", &Course::mappedExtra}, Row{"tag", "T@\"TagEntity\"", &Course::tag},
          Row{"courseId", "T@\"NSNumber\"", &Course::courseId}, Row{"level", "Tq", &Course::level},
          Row{"untyped", "T@", &Course::untyped}, Row{"uid", "T@\"NSNumber\"", &Course::uid},
          Row{"score", "T@\"NSNumber\"", &Course::score}}) {
        auto [get, set] = valueProperty(row.member);
        builder.declared(row.name, row.attributes, get, set);
    }
    builder.method("convertPropertyClassFor_items",
                   [](Course&, const plat::Array&) { return std::string("TagEntity"); });
    builder.method("convertPropertyClassFor_mappedExtra",
                   [](Course&, const plat::Array&) { return std::string("TagEntity"); });
}

std::string tagName(const plat::Value& value) {
    auto tag = value.asObjectOf<TagEntity>();
    return tag ? tag->name.asString() : std::string("<none>");
}

}  // namespace

TEST(ZvApiRequestHelpers, PrettyPrinterTable) {
    EXPECT_EQ(ZvApiRequest::responseString2Format(R"({"a":1,"b":{"c":2}})"), "{\n\"a\":1,\n\"b\":{\n    \"c\":2\n}\n}");
    EXPECT_EQ(plat::split(ZvApiRequest::responseString2Format(R"({"a":1,"b":{"c":2}})"), "\n").size(), 6u);
    EXPECT_EQ(ZvApiRequest::responseString2Format(""), "");
    // Depth 3 members get 8 blanks, closing brackets at depth 3 get 4.
    EXPECT_EQ(ZvApiRequest::responseString2Format(R"({"a":[{"b":1}]})"),
              "{\n\"a\":[\n    {\n        \"b\":1\n    }\n]\n}");
    // From 50,000 units on, only line breaks.
    std::string big = "{\"k\":{\"v\":\"" + std::string(50000, 'x') + "\"}}";
    std::string formatted = ZvApiRequest::responseString2Format(big);
    EXPECT_EQ(formatted, "{\n\"k\":{\n\"v\":\"" + std::string(50000, 'x') + "\"\n}\n}");
    // Units, not bytes: a text of CJK characters below the limit in units is indented.
    std::string cjk = "{\"a\":{\"b\":\"" + plat::utf8FromUtf16(std::u16string(20000, u'中')) + "\"}}";
    EXPECT_NE(ZvApiRequest::responseString2Format(cjk).find("\n    \"b\""), std::string::npos);
}

TEST(ZvApiRequestHelpers, ParameterUsability) {
    plat::test::TestHome home;
    auto api = ZvApiRequest::initWithBaseURL("https://gw.example/base");
    EXPECT_EQ(api->baseURL().value_or(""), "https://gw.example/base/");
    struct Case {
        plat::Value value;
        bool usable;
    };
    const std::vector<Case> cases = {
        {plat::Value(0), false},  {plat::Value(0.0), false},   {plat::Value(""), false},       {plat::Value(), false},
        {plat::Value("0"), true}, {plat::Value::null(), true}, {plat::Value::array({}), true}, {plat::Value(3), true}};
    for (const auto& c : cases) {
        api->setParamDict(nullptr);
        EXPECT_EQ(api->addParam_key("k", c.value, std::string(), 0), c.usable) << c.value.description();
        EXPECT_EQ(api->paramDict()->contains("k"), c.usable);
    }
    api->addParam_key("nil", plat::Value());
    EXPECT_EQ(api->paramDict()->get("nil"), plat::Value(""));
    for (const char* type : {"text/plain", "text/html", "application/kxp+json", "application/json"}) {
        EXPECT_TRUE(ZvApiRequest::acceptedContentTypes().count(type)) << type;
    }
}

TEST(ZvApiModelRules, CleaningAndArrayLookup) {
    auto dict =
        plat::Json::parse(R"({"a":null,"b":{"c":{"d":null}},"e":[{"f":null},null,[{"g":null}]]})")->asDictionary();
    EXPECT_TRUE(ZvApiModel::cleanDictionary(dict));
    EXPECT_EQ(plat::Value(dict),
              plat::Json::parse(R"({"a":"","b":{"c":{"d":""}},"e":[{"f":""},null,[{"g":null}]]})").value());
    EXPECT_FALSE(ZvApiModel::cleanDictionary(dict));

    auto lists = plat::Json::parse(R"({"a":[1],"b":{"x":1},"c":[2]})")->asDictionary();
    EXPECT_EQ(plat::Value(*ZvApiModel::resultAnaly_getArray(&lists)), plat::Value::array({2}));
    auto onlyDict = plat::Json::parse(R"({"a":{"x":1},"b":{"y":2}})")->asDictionary();
    EXPECT_EQ(plat::Value(*ZvApiModel::resultAnaly_getArray(&onlyDict)),
              plat::Value::array({plat::Value::dictionary({{"y", 2}})}));
    EXPECT_FALSE(ZvApiModel::resultAnaly_getArray(nullptr));
    EXPECT_EQ(ZvApiModel::cacheFileName("M", std::nullopt), "ZvApi_M_(null).plist");
}

TEST(ZvApiConversions, Table) {
    EXPECT_EQ(asNSNumber(plat::Value("12.5")), plat::Value(12.5));
    auto big = asNSNumber(plat::Value("9007199254740993"));
    ASSERT_TRUE(big.isInteger());
    EXPECT_EQ(big.asInt(), 9007199254740993LL);
    EXPECT_EQ(asNSNumber(plat::Value::null()), plat::Value(0));
    EXPECT_TRUE(asNSNumber(plat::Value::array({})).isNil());
    EXPECT_EQ(asNSString(plat::Value(0)), plat::Value("0"));
    EXPECT_TRUE(asNSString(plat::Value::null()).isNil());
    const double expected = 1700000000;  // 2023-11-14 22:13:20 GMT
    for (const char* text :
         {"2023/11/14 22:13:20 GMT", "2023-11-14 22:13:20 GMT", "2023-11-14 22:13:20", "2023/11/14 22:13:20"}) {
        auto date = asNSDate(plat::Value(text));
        ASSERT_TRUE(date.isDate()) << text;
        EXPECT_DOUBLE_EQ(date.asDate().timeIntervalSince1970(), expected) << text;
    }
    EXPECT_TRUE(asNSDate(plat::Value("yesterday")).isNil());
    EXPECT_DOUBLE_EQ(asNSDate(plat::Value(5)).asDate().timeIntervalSince1970(), 5);
    EXPECT_EQ(getAttrType("Tq"), 0u);
    EXPECT_EQ(getAttrType("T@"), 0u);
    EXPECT_EQ(getAttrType("T@\"NSMutableArray\""), 1u);
    EXPECT_EQ(getAttrType(("T@\"" + std::string(128, 'A') + "\"").c_str()), 0u);
}

TEST(ZvApiEntityMapping, TableOverAJsonFixture) {
    registerEntities();
    auto fixture = plat::Json::parse(R"({
        "count": "12.5", "title": 0, "created": "2023-11-14 22:13:20",
        "items": [{"name": "t1"}, 5, {"name": "t2"}], "rawItems": [1, "x"],
        "extra": {"k": 1}, "mappedExtra": {"name": "m"}, "tag": {"name": "nested"},
        "courseid": 77, "COURSEID": 99, "level": 3, "untyped": "u", "baseTitle": "base",
        "uid": "9007199254740993", "score": 7})")
                       ->asDictionary();
    auto course = ZvApiEntity::objFromDictionary<Course>(fixture);
    ASSERT_TRUE(course);
    EXPECT_EQ(course->count, plat::Value(12.5));
    EXPECT_EQ(course->title, plat::Value("0"));
    EXPECT_DOUBLE_EQ(course->created.asDate().timeIntervalSince1970(), 1700000000);
    ASSERT_EQ(course->items.asArray().size(), 2u);
    EXPECT_EQ(tagName(course->items.asArray()[0]), "t1");
    EXPECT_EQ(tagName(course->items.asArray()[1]), "t2");
    EXPECT_EQ(course->rawItems, plat::Value::array({1, "x"}));
    EXPECT_EQ(course->extra, plat::Value::dictionary({{"k", 1}}));
    EXPECT_EQ(tagName(course->mappedExtra), "m");
    EXPECT_EQ(tagName(course->tag), "nested");
    EXPECT_EQ(course->courseId, plat::Value(77));  // lower-case fallback, never the capitals
    EXPECT_TRUE(course->level.isNil());
    EXPECT_TRUE(course->untyped.isNil());
    EXPECT_EQ(course->baseTitle, plat::Value("base"));
    EXPECT_EQ(course->uid.asInt(), 9007199254740993LL);
    EXPECT_EQ(course->score, plat::Value(7));
}

TEST(ZvApiEntityMapping, StructureMapIsBuiltOnceUnderConcurrentMapping) {
    registerEntities();
    class Racer : public ZvApiEntity {
    public:
        plat::Value name;
    };
    auto& registry = plat::ClassRegistry::shared();
    registry.define<Racer>("Racer", "ZvApiEntity")
        .declared(
            "name", "T@\"NSString\"", [](const Racer& r) { return r.name; },
            [](Racer& r, const plat::Value& v) { r.name = v; });
    std::atomic<int> ready{0};
    std::atomic<int> mapped{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            ready += 1;
            while (ready.load() < 8) std::this_thread::yield();
            auto racer = std::make_shared<Racer>();
            racer->initWithProperties(plat::Dictionary{{"NAME", "r"}});
            if (racer->name == plat::Value("r")) mapped += 1;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mapped.load(), 8);
    EXPECT_EQ(ZvApiEntity::structMapBuildCount("Racer"), 1);
}

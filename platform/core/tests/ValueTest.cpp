#include "plat/Value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "plat/Object.h"

namespace plat {
namespace {

class Tagged : public Object {
public:
    std::string description() const override { return "<Tagged>"; }
};

TEST(ValueTest, KindsAreKeptApart) {
    struct Case {
        Value value;
        Value::Kind kind;
    };
    const Case cases[] = {
        {Value(), Value::Kind::Nil},
        {Value(nullptr), Value::Kind::Nil},
        {Value(static_cast<const char*>(nullptr)), Value::Kind::Nil},
        {Value(std::shared_ptr<Object>()), Value::Kind::Nil},
        {Value::null(), Value::Kind::Null},
        {Value(true), Value::Kind::Bool},
        {Value(0), Value::Kind::Integer},
        {Value(std::int64_t{-5}), Value::Kind::Integer},
        {Value(7u), Value::Kind::Integer},
        {Value(std::uint64_t{1} << 63), Value::Kind::Double},
        {Value(1.0), Value::Kind::Double},
        {Value(1.5f), Value::Kind::Double},
        {Value("x"), Value::Kind::String},
        {Value(std::string("x")), Value::Kind::String},
        {Value(std::string_view("x")), Value::Kind::String},
        {Value(Data{1}), Value::Kind::Data},
        {Value(Date(5)), Value::Kind::Date},
        {Value(Array{}), Value::Kind::Array},
        {Value(Dictionary{}), Value::Kind::Dictionary},
        {Value(std::make_shared<Tagged>()), Value::Kind::Object},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.kind(), c.kind) << Value::kindName(c.value.kind()) << " vs " << Value::kindName(c.kind);
    }
    EXPECT_EQ(sizeof(Value), 16u);
}

TEST(ValueTest, EqualityRules) {
    struct Case {
        Value a, b;
        bool equal;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto object = std::make_shared<Tagged>();
    const Case cases[] = {
        {Value(1), Value(1.0), true},
        {Value(1), Value(1.5), false},
        {Value(std::int64_t{9007199254740993}), Value(9007199254740992.0), false},  // not exactly equal
        {Value(INT64_MAX), Value(9223372036854775808.0), false},
        {Value(true), Value(1), false},
        {Value(true), Value(1.0), false},
        {Value(true), Value(true), true},
        {Value(), Value::null(), false},
        {Value(), Value(), true},
        {Value::null(), Value::null(), true},
        {Value(nan), Value(nan), false},
        {Value("a"), Value(std::string("a")), true},
        {Value("1"), Value(1), false},
        {Value(Data{1, 2}), Value(Data{1, 2}), true},
        {Value(Date(3)), Value(Date(3)), true},
        {Value(Date(3)), Value(3), false},
        {Value::array({1, "a"}), Value::array({1.0, "a"}), true},
        {Value::array({1, "a"}), Value::array({"a", 1}), false},
        {Value::dictionary({{"a", 1}, {"b", 2}}), Value::dictionary({{"b", 2}, {"a", 1}}), true},
        {Value::dictionary({{"a", 1}}), Value::dictionary({{"a", Value::null()}}), false},
        {Value(object), Value(object), true},
        {Value(object), Value(std::make_shared<Tagged>()), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.description() << " == " << c.b.description();
        EXPECT_EQ(c.b == c.a, c.equal) << "symmetry: " << c.b.description() << " == " << c.a.description();
    }
}

TEST(ValueTest, ConversionsToBoolFollowThePlatformTextRule) {
    struct Case {
        Value value;
        bool expected;
    };
    const Case cases[] = {
        {Value("YES"), true},  {Value("yes"), true}, {Value("true"), true},   {Value("  T"), true},
        {Value("0001"), true}, {Value("-5"), true},  {Value("9"), true},      {Value("NO"), false},
        {Value("0"), false},   {Value(""), false},   {Value("false"), false}, {Value("  +00"), false},
        {Value(2), true},      {Value(0.0), false},  {Value(0.1), true},      {Value(false), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.asBool(), c.expected) << c.value.description();
    EXPECT_TRUE(Value().asBool(true));
    EXPECT_FALSE(Value::null().asBool());
}

TEST(ValueTest, ConversionsToNumbers) {
    EXPECT_EQ(Value("  42abc").asInt(), 42);
    EXPECT_EQ(Value("-17").asInt(), -17);
    EXPECT_EQ(Value("+8").asInt(), 8);
    EXPECT_EQ(Value("abc").asInt(-1), -1);
    EXPECT_EQ(Value("99999999999999999999").asInt(), INT64_MAX);
    EXPECT_EQ(Value("-9223372036854775808").asInt(), INT64_MIN);
    EXPECT_EQ(Value("-99999999999999999999").asInt(), INT64_MIN);
    EXPECT_EQ(Value(3.99).asInt(), 3);
    EXPECT_EQ(Value(-3.99).asInt(), -3);
    EXPECT_EQ(Value(1e300).asInt(), INT64_MAX);
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value(true).asInt(), 1);
    EXPECT_EQ(Value(Date(12.7)).asInt(), 12);
    EXPECT_EQ(Value::array({}).asInt(7), 7);

    EXPECT_DOUBLE_EQ(Value(" 2.5e2x").asDouble(), 250.0);
    EXPECT_DOUBLE_EQ(Value("+0.5").asDouble(), 0.5);
    EXPECT_DOUBLE_EQ(Value("x").asDouble(-1), -1);
    EXPECT_DOUBLE_EQ(Value(7).asDouble(), 7.0);
    EXPECT_DOUBLE_EQ(Value::null().asDouble(3), 3);
}

TEST(ValueTest, ConversionsToTextAndOthers) {
    struct Case {
        Value value;
        std::string text;
    };
    const Case cases[] = {
        {Value(5), "5"},         {Value(INT64_MIN), "-9223372036854775808"},
        {Value(0.1), "0.1"},     {Value(1.0), "1"},
        {Value(1e20), "1e+20"},  {Value(0.1 + 0.2), "0.30000000000000004"},
        {Value(-2.5), "-2.5"},   {Value(true), "1"},
        {Value("text"), "text"}, {Value(Date(0)), "1970-01-01 00:00:00 +0000"},
        {Value::null(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.asString(), c.text);
    EXPECT_EQ(Value().asString("none"), "none");

    EXPECT_EQ(Value("ab").asData(), (Data{'a', 'b'}));
    EXPECT_EQ(Value(Date(9)).asDate(), Date(9));
    EXPECT_EQ(Value(9).asDate(), Date(9));
    EXPECT_EQ(Value("x").asDate(Date(1)), Date(1));
    EXPECT_TRUE(Value(1).asArray().empty());
    EXPECT_TRUE(Value(1).asDictionary().empty());
    EXPECT_EQ(Value(1).asObject(), nullptr);
    auto object = std::make_shared<Tagged>();
    EXPECT_EQ(Value(object).asObjectOf<Tagged>(), object);
}

TEST(ValueTest, ExactReadsAnswerOnlyTheirKind) {
    Value s("hello");
    ASSERT_NE(s.getString(), nullptr);
    EXPECT_EQ(*s.getString(), "hello");
    EXPECT_EQ(s.getInteger(), nullptr);
    EXPECT_EQ(s.stringView(), "hello");
    EXPECT_EQ(Value(5).stringView(), "");
    EXPECT_EQ(Value(5).getString(), nullptr);
    EXPECT_EQ(*Value(5).getInteger(), 5);
    EXPECT_EQ(Value(5).getDouble(), nullptr);
    EXPECT_EQ(*Value(false).getBool(), false);
    EXPECT_EQ(*Value(Date(4)).getDate(), Date(4));
    EXPECT_EQ(Value(1).getArray(), nullptr);
    EXPECT_EQ(Value(1).getDictionary(), nullptr);
    EXPECT_EQ(Value(1).getObject(), nullptr);
    EXPECT_EQ(Value(1).getData(), nullptr);
}

TEST(ValueTest, SubscriptsAnswerNilWhenAbsent) {
    Value v = Value::dictionary({{"list", Value::array({10, 20})}, {"name", "n"}});
    EXPECT_EQ(v["name"], Value("n"));
    EXPECT_EQ(v["list"][1], Value(20));
    EXPECT_TRUE(v["list"][2].isNil());
    EXPECT_TRUE(v["list"][-1].isNil());
    EXPECT_TRUE(v["missing"]["deeper"][0].isNil());
    EXPECT_TRUE(Value(5)["x"].isNil());
    EXPECT_EQ(v.size(), 2u);
    EXPECT_EQ(v["list"].size(), 2u);
    EXPECT_EQ(Value("abc").size(), 0u);
}

TEST(ValueTest, CopiesAreIndependent) {
    Value original = Value::dictionary({{"a", Value::array({1, 2})}});
    Value copy = original;
    copy.mutableDictionary()->set("b", 3);
    Value inner = copy["a"];
    inner.mutableArray()->push_back(3);
    copy.mutableDictionary()->set("a", inner);

    EXPECT_EQ(original, Value::dictionary({{"a", Value::array({1, 2})}}));
    EXPECT_EQ(copy, Value::dictionary({{"a", Value::array({1, 2, 3})}, {"b", 3}}));
    EXPECT_EQ(Value(5).mutableArray(), nullptr);

    // Moving leaves Nil behind; self-assignment keeps the value.
    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNil());  // NOLINT(bugprone-use-after-move)
    Value& alias = moved;
    moved = alias;
    EXPECT_EQ(moved["b"], Value(3));
}

TEST(ValueTest, AssigningAPartOfItselfKeepsThePart) {
    Value tree = Value::dictionary({{"child", Value::dictionary({{"leaf", "x"}})}});
    tree = tree["child"];
    EXPECT_EQ(tree, Value::dictionary({{"leaf", "x"}}));
    tree = tree["leaf"];
    EXPECT_EQ(tree, Value("x"));

    Value list = Value::array({Value::array({1, 2}), 3});
    list = std::move((*list.mutableArray())[0]);
    EXPECT_EQ(list, Value::array({1, 2}));

    Value a("first");
    Value b = Value::array({1});
    a.swap(b);
    EXPECT_EQ(a, Value::array({1}));
    EXPECT_EQ(b, Value("first"));
}

TEST(ValueTest, CopiesMayBeUsedFromManyThreads) {
    Array items;
    for (int i = 0; i < 100; ++i) items.emplace_back(std::string(40, static_cast<char>('a' + i % 26)));
    const Value shared = Value::dictionary({{"items", Value(items)}});
    std::vector<std::thread> threads;
    std::vector<std::size_t> totals(8);
    for (std::size_t t = 0; t < totals.size(); ++t) {
        threads.emplace_back([&shared, &totals, t] {
            for (int round = 0; round < 200; ++round) {
                Value mine = shared;
                mine.mutableDictionary()->set("round", round);
                Value list = mine["items"];
                list.mutableArray()->pop_back();
                totals[t] += list.size() + mine["items"].size();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (auto total : totals) EXPECT_EQ(total, 200u * (99 + 100));
    EXPECT_EQ(shared["items"].size(), 100u);
    EXPECT_TRUE(shared["round"].isNil());
}

TEST(ValueTest, DescriptionOfScalars) {
    struct Case {
        Value value;
        std::string text;
    };
    const Case cases[] = {
        {Value(), "(null)"},
        {Value::null(), "<null>"},
        {Value(true), "1"},
        {Value(false), "0"},
        {Value(-12), "-12"},
        {Value(3.25), "3.25"},
        {Value(2.0), "2"},
        {Value("two words"), "two words"},  // top-level strings are not quoted
        {Value(Data{}), "<>"},
        {Value(Data{0x01, 0x02, 0xab, 0xcd, 0x05, 0x06}), "<0102abcd 0506>"},
        {Value(Data{1, 2, 3, 4, 5, 6, 7, 8}), "<01020304 05060708>"},
        {Value(Date(1797537001)), "2026-12-17 19:50:01 +0000"},
        {Value(std::make_shared<Tagged>()), "<Tagged>"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.description(), c.text);
}

TEST(ValueTest, DescriptionOfCollectionsMatchesThePlatformLayout) {
    EXPECT_EQ(Value(Array{}).description(), "(\n)");
    EXPECT_EQ(Value(Dictionary{}).description(), "{\n}");
    EXPECT_EQ(Value::array({1, 2}).description(), "(\n    1,\n    2\n)");
    EXPECT_EQ(Value::dictionary({{"b", 2}, {"a", "x"}}).description(), "{\n    a = x;\n    b = 2;\n}");

    Value nested = Value::dictionary({
        {"list", Value::array({1, Value::array({"in"}), Value::dictionary({{"k", Value::null()}})})},
        {"map", Value::dictionary({{"z", 1.5}})},
        {"name", "Zhang San"},
    });
    EXPECT_EQ(nested.description(),
              "{\n"
              "    list =     (\n"
              "        1,\n"
              "                (\n"
              "            in\n"
              "        ),\n"
              "                {\n"
              "            k = \"<null>\";\n"
              "        }\n"
              "    );\n"
              "    map =     {\n"
              "        z = 1.5;\n"
              "    };\n"
              "    name = \"Zhang San\";\n"
              "}");
}

TEST(ValueTest, DescriptionQuotesStringsThatNeedIt) {
    struct Case {
        std::string text;
        std::string printed;
    };
    const Case cases[] = {
        {"plain_Name.1$", "plain_Name.1$"},
        {"http://host/path", "http://host/path"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"a-b", "\"a-b\""},
        {"say \"hi\"\n", "\"say \\\"hi\\\"\\n\""},
        {"back\\slash\ttab", "\"back\\\\slash\\ttab\""},
        {"中文", "\"中文\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Value::array({c.text}).description(), "(\n    " + c.printed + "\n)");
        EXPECT_EQ(Value::dictionary({{c.text, 1}}).description(), "{\n    " + c.printed + " = 1;\n}");
    }
}

TEST(DictionaryTest, KeepsKeysSortedAndUnique) {
    Dictionary d;
    d.set("b", 2);
    d.set("a", 1);
    d.set("c", 3);
    d.set("b", 20);
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(d.get("b"), Value(20));
    EXPECT_TRUE(d.contains("c"));
    EXPECT_FALSE(d.contains("d"));
    EXPECT_EQ(d.find("d"), nullptr);
    EXPECT_TRUE(d.get("d").isNil());

    d.set("c", Value());  // Nil removes
    EXPECT_FALSE(d.contains("c"));
    EXPECT_TRUE(d.erase("a"));
    EXPECT_FALSE(d.erase("a"));
    EXPECT_EQ(d.size(), 1u);

    *d.find("b") = Value("changed");
    EXPECT_EQ(d["b"], Value("changed"));
}

TEST(DictionaryTest, FromEntriesSortsAndLastDuplicateWins) {
    std::vector<Dictionary::Entry> entries;
    entries.emplace_back("z", 1);
    entries.emplace_back("a", 2);
    entries.emplace_back("m", 3);
    entries.emplace_back("a", 4);
    entries.emplace_back("gone", Value());
    entries.emplace_back("z", 5);
    Dictionary d = Dictionary::fromEntries(std::move(entries));
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "m", "z"}));
    EXPECT_EQ(d["a"], Value(4));
    EXPECT_EQ(d["z"], Value(5));

    // Large objects take the other sorting path; the last duplicate still wins.
    std::vector<Dictionary::Entry> many;
    for (int i = 99; i >= 0; --i) many.emplace_back("key" + std::to_string(i % 50), i);
    Dictionary big = Dictionary::fromEntries(std::move(many));
    ASSERT_EQ(big.size(), 50u);
    EXPECT_EQ(big.keys().front(), "key0");
    EXPECT_EQ(big["key7"], Value(7));  // 57 came first, 7 last
    std::vector<std::string> keys = big.keys();
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));

    Dictionary literal{{"k", 1}, {"k", 2}};
    EXPECT_EQ(literal.size(), 1u);
    EXPECT_EQ(literal["k"], Value(2));
}

TEST(DictionaryTest, MergeReplacesEqualKeys) {
    Dictionary base{{"a", 1}, {"c", 3}, {"e", 5}};
    base.merge(Dictionary{{"b", 20}, {"c", 30}, {"f", 60}});
    EXPECT_EQ(base, (Dictionary{{"a", 1}, {"b", 20}, {"c", 30}, {"e", 5}, {"f", 60}}));
    Dictionary empty;
    empty.merge(base);
    EXPECT_EQ(empty, base);
}

TEST(DictionaryTest, IterationIsInKeyOrder) {
    Dictionary d{{"b", 2}, {"a", 1}, {"B", 0}};
    std::string order;
    for (const auto& [key, value] : d) order += key + "=" + value.asString() + " ";
    EXPECT_EQ(order, "B=0 a=1 b=2 ");
}

}  // namespace
}  // namespace plat

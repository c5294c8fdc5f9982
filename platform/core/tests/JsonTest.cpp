#include "plat/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "PythonPeer.h"
#include "plat/Object.h"

namespace plat {
namespace {

Value parsed(std::string_view text, JsonReadOptions options = {}) {
    auto r = Json::parse(text, options);
    EXPECT_TRUE(r.ok()) << text << ": " << r.error().localizedDescription();
    return r.ok() ? *r : Value();
}

std::string written(const Value& v, JsonWriteOptions options = {}) {
    auto r = Json::write(v, options);
    EXPECT_TRUE(r.ok()) << r.error().localizedDescription();
    return r.ok() ? *r : std::string();
}

TEST(JsonTest, NumbersKeepTheirKindAndExactness) {
    const Value v = parsed(R"([0, -1, 9223372036854775807, -9223372036854775808, 9007199254740993,
        9223372036854775808, 18446744073709551615, 123456789012345678901234567890,
        0.1, -2.5e-3, 1E300, 5e-324, -0, -0.0, 1.0])");
    ASSERT_EQ(v.size(), 15u);
    EXPECT_EQ(*v[0].getInteger(), 0);
    EXPECT_EQ(*v[1].getInteger(), -1);
    EXPECT_EQ(*v[2].getInteger(), INT64_MAX);
    EXPECT_EQ(*v[3].getInteger(), INT64_MIN);
    EXPECT_EQ(*v[4].getInteger(), 9007199254740993);  // 2^53 + 1, not representable as a double
    ASSERT_TRUE(v[5].isDouble());
    EXPECT_EQ(*v[5].getDouble(), 9223372036854775808.0);
    ASSERT_TRUE(v[6].isDouble());
    EXPECT_EQ(*v[6].getDouble(), 18446744073709551615.0);
    ASSERT_TRUE(v[7].isDouble());
    EXPECT_DOUBLE_EQ(*v[7].getDouble(), 1.2345678901234568e29);
    EXPECT_EQ(*v[8].getDouble(), 0.1);
    EXPECT_EQ(*v[9].getDouble(), -2.5e-3);
    EXPECT_EQ(*v[10].getDouble(), 1e300);
    EXPECT_EQ(*v[11].getDouble(), 5e-324);
    EXPECT_EQ(v[12].asDouble(), 0.0);
    ASSERT_TRUE(v[13].isDouble());
    EXPECT_TRUE(std::signbit(*v[13].getDouble()));
    EXPECT_TRUE(v[14].isDouble());
}

// Fractions with more significant digits than a double holds read as the
// nearest double however the document is read: alone, inside an array, and
// next to an integer beyond 64 bits.
TEST(JsonTest, LongFractionsReadAsTheNearestDouble) {
    const char* tokens[] = {"123456789012.4567890123", "1.00000000000000000001", "0.12345678901234567890123",
                            "-92233720368547758.08", "184467.44073709551616e-3"};
    for (const char* token : tokens) {
        SCOPED_TRACE(token);
        const double expected = std::strtod(token, nullptr);
        JsonReadOptions fragments;
        fragments.fragmentsAllowed = true;
        const Value alone = parsed(token, fragments);
        const Value inArray = parsed(std::string("[") + token + "]");
        const Value withBigInteger =
            parsed(std::string(R"({"big": 123456789012345678901234567890, "x": )") + token + "}");
        for (const Value* v : {&alone, &inArray[0], &withBigInteger["x"]}) {
            ASSERT_TRUE(v->isDouble());
            EXPECT_EQ(*v->getDouble(), expected);
        }
    }
}

TEST(JsonTest, StringsDecodeEscapesAndKeepUTF8) {
    const Value v = parsed(R"({"esc": "a\"b\\c\/d\b\f\n\r\t", "u": "\u00e9\u4e2d\ud83d\ude00", "raw": "é中😀",
        "nul": "a\u0000b", "": "empty key"})");
    EXPECT_EQ(v["esc"], Value("a\"b\\c/d\b\f\n\r\t"));
    EXPECT_EQ(v["u"], Value("é中😀"));
    EXPECT_EQ(v["raw"], Value("é中😀"));
    EXPECT_EQ(*v["nul"].getString(), std::string("a\0b", 3));
    EXPECT_EQ(v[""], Value("empty key"));
}

TEST(JsonTest, StructureAndLiterals) {
    const Value v = parsed("\xEF\xBB\xBF { \"a\" : [true, false, null, [], {}], \"a\": {\"b\": [[1]]} } ");
    // The last of repeated keys wins.
    EXPECT_EQ(v, Value::dictionary({{"a", Value::dictionary({{"b", Value::array({Value::array({1})})}})}}));
    const Value w = parsed("[true, false, null, [], {}]");
    EXPECT_EQ(w, Value::array({true, false, Value::null(), Value(Array{}), Value(Dictionary{})}));
}

TEST(JsonTest, FragmentsNeedTheOption) {
    struct Case {
        const char* text;
        Value expected;
    };
    const Case cases[] = {
        {"12", Value(12)},
        {" -3.5 ", Value(-3.5)},
        {"\"x\"", Value("x")},
        {"true", Value(true)},
        {"null", Value::null()},
        {"99999999999999999999", Value(1e20)},
        {" \"a\\\"b\\\\\" \n", Value("a\"b\\")},
    };
    for (const auto& c : cases) {
        auto refused = Json::parse(c.text);
        EXPECT_FALSE(refused.ok()) << c.text;
        EXPECT_NE(refused.error().localizedDescription().find("fragments"), std::string::npos);
        EXPECT_EQ(parsed(c.text, {.fragmentsAllowed = true}), c.expected) << c.text;
    }
    for (const char* text : {"12 13", "99999999999999999999 5", "99999999999999999999x", "\"a\" 1"}) {
        EXPECT_FALSE(Json::parse(text, {.fragmentsAllowed = true}).ok()) << text;
    }
}

TEST(JsonTest, InvalidInputGivesAnErrorWithItsPlace) {
    const char* cases[] = {
        "",
        "   ",
        "[1,",
        "[1 2]",
        "{\"a\":}",
        "{\"a\" 1}",
        "{'a':1}",
        "[1]]",
        "[1] [2]",
        "[tru]",
        "[nul]",
        "[01]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[NaN]",
        "[\"\\x\"]",
        "[\"\\ud800\"]",
        "[\"a\nb\"]",
        "[\"unterminated]",
        "[\"\xC3\x28\"]",
        "{\"a\":1,}",
        "[1,]",
        "[1e999]",
    };
    for (const char* text : cases) {
        auto r = Json::parse(text);
        ASSERT_FALSE(r.ok()) << "accepted: " << text;
        EXPECT_EQ(r.error().domain(), kCocoaErrorDomain);
        EXPECT_EQ(r.error().code(), 3840);
        EXPECT_EQ(r.error().localizedDescription().rfind("The JSON text is not valid: ", 0), 0u)
            << r.error().localizedDescription();
    }

    auto r = Json::parse("[1,\n  2,\n  x]");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().localizedDescription().find("line 3, column 3, offset 11"), std::string::npos)
        << r.error().localizedDescription();
    EXPECT_EQ(r.error().userInfo()["NSJSONSerializationErrorIndex"], Value(11));
}

// An empty view (no pointer behind it) is an error like any empty text.
TEST(JsonTest, EmptyInputIsAnError) {
    for (auto r : {Json::parse(std::string_view()), Json::parse(std::string_view("", 0)), Json::parse(Data())}) {
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().domain(), kCocoaErrorDomain);
    }
}

TEST(JsonTest, NestingLimit) {
    const std::string ok = std::string(1000, '[') + std::string(1000, ']');  // the deepest accepted
    EXPECT_TRUE(Json::parse(ok).ok());
    // Far deeper than any real document: refused, without exhausting the stack.
    for (const char* open : {"[", "{\"a\":"}) {
        std::string deep;
        for (int i = 0; i < 200000; ++i) deep += open;
        auto r = Json::parse(deep);
        ASSERT_FALSE(r.ok());
        const std::string balanced = std::string(1001, '[') + std::string(1001, ']');
        auto r2 = Json::parse(balanced);
        ASSERT_FALSE(r2.ok());
        EXPECT_NE(r2.error().localizedDescription().find("deeper than 1000"), std::string::npos);
    }
}

TEST(JsonTest, WritesCompactAndPrettyForms) {
    const Value v = Value::dictionary({
        {"b", Value::array({1, 2.5, true, Value::null(), Value(Array{}), Value(Dictionary{})})},
        {"a", "x"},
        {"c", Value::dictionary({{"d", -7}})},
    });
    EXPECT_EQ(written(v), R"({"a":"x","b":[1,2.5,true,null,[],{}],"c":{"d":-7}})");
    EXPECT_EQ(written(v, {.prettyPrinted = true}),
              "{\n"
              "  \"a\" : \"x\",\n"
              "  \"b\" : [\n"
              "    1,\n"
              "    2.5,\n"
              "    true,\n"
              "    null,\n"
              "    [],\n"
              "    {}\n"
              "  ],\n"
              "  \"c\" : {\n"
              "    \"d\" : -7\n"
              "  }\n"
              "}");
}

TEST(JsonTest, EscapesAsThePlatformWriterDoes) {
    const Value v =
        Value::array({std::string("q\"b\\s/n\nr\rt\tb\bf\f\x01\x1f\x7f é中😀\u2028") + std::string(1, '\0')});
    EXPECT_EQ(written(v), "[\"q\\\"b\\\\s\\/n\\nr\\rt\\tb\\bf\\f\\u0001\\u001f\x7f é中😀\u2028\\u0000\"]");
    EXPECT_EQ(written(Value::array({"a/b"}), {.withoutEscapingSlashes = true}), "[\"a/b\"]");
    // Keys are escaped too.
    EXPECT_EQ(written(Value::dictionary({{"k/\"", 1}})), "{\"k\\/\\\"\":1}");
}

TEST(JsonTest, NumbersAreWrittenExactlyAndShortest) {
    struct Case {
        Value value;
        const char* text;
    };
    const Case cases[] = {
        {Value(INT64_MAX), "9223372036854775807"},
        {Value(INT64_MIN), "-9223372036854775808"},
        {Value(std::int64_t{9007199254740993}), "9007199254740993"},
        {Value(0.1), "0.1"},
        {Value(1.0), "1"},
        {Value(-0.0), "-0"},
        {Value(1e300), "1e+300"},
        {Value(5e-324), "5e-324"},
        {Value(0.30000000000000004), "0.30000000000000004"},
        {Value(123456.789), "123456.789"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written(c.value, {.fragmentsAllowed = true}), c.text);
        // Each reads back as the same number.
        EXPECT_EQ(parsed(c.text, {.fragmentsAllowed = true}), c.value) << c.text;
    }
}

TEST(JsonTest, SortedKeysUseUTF16Order) {
    // U+1F600 is D83D DE00 in UTF-16, so it sorts before U+FF21 there, after it in UTF-8.
    const Value v = Value::dictionary({{"\uFF21", 1}, {"\U0001F600", 2}, {"b", 3}, {"a", 4}});
    EXPECT_EQ(written(v), "{\"a\":4,\"b\":3,\"\uFF21\":1,\"\U0001F600\":2}");
    EXPECT_EQ(written(v, {.sortedKeys = true}), "{\"a\":4,\"b\":3,\"\U0001F600\":2,\"\uFF21\":1}");
}

TEST(JsonTest, RefusesWhatJsonCannotHold) {
    class Thing : public Object {};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Value cases[] = {
        Value::array({Value(Data{1, 2})}),
        Value::array({Value(Date(5))}),
        Value::array({Value(std::make_shared<Thing>())}),
        Value::dictionary({{"n", nan}}),
        Value::array({inf}),
        Value::array({std::string("bad \xC3\x28 utf8")}),
        Value::dictionary({{std::string("\xFF"), 1}}),
        Value(3),
        Value("top"),
        Value::null(),
    };
    for (const auto& v : cases) {
        auto r = Json::write(v);
        ASSERT_FALSE(r.ok()) << v.description();
        EXPECT_EQ(r.error().domain(), kCocoaErrorDomain);
        EXPECT_EQ(r.error().code(), 3852);
        EXPECT_NE(r.error().localizedDescription().find("valid JSON object"), std::string::npos);
        EXPECT_FALSE(Json::isValidJSONObject(v));
    }
    EXPECT_TRUE(Json::isValidJSONObject(Value::array({Value(), Value::null()})));
    EXPECT_EQ(written(Value::array({Value(), Value::null()})), "[null,null]");
    EXPECT_EQ(written(Value::null(), {.fragmentsAllowed = true}), "null");
}

Value sampleDocument() {
    return Value::dictionary({
        {"ints", Value::array({0, 1, -1, INT64_MAX, INT64_MIN, std::int64_t{9007199254740993}})},
        {"doubles", Value::array({0.1, -2.5, 1e300, 5e-324, 3.141592653589793})},
        {"bools", Value::array({true, false})},
        {"nothing", Value::null()},
        {"nested",
         Value::array({Value::array({Value::array({1, "deep"})}), Value::dictionary({{"k", Value(Array{})}})})},
        {"text", "héllo 中文 😀 \"quoted\" back\\slash / tab\t nl\n"},
        {"名前", "キー"},
    });
}

TEST(JsonTest, PythonReadsWhatWeWriteAndWeReadWhatPythonWrites) {
    test::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const Value doc = sampleDocument();
    for (bool pretty : {false, true}) {
        test::writeFile(folder.file("ours.json"), written(doc, {.prettyPrinted = pretty}));
        const auto run = test::runPython(folder, R"PY(
import json
with open("ours.json", encoding="utf-8") as f:
    d = json.load(f)
assert d["ints"] == [0, 1, -1, 2**63 - 1, -2**63, 2**53 + 1], d["ints"]
assert all(type(i) is int for i in d["ints"])
assert d["doubles"] == [0.1, -2.5, 1e300, 5e-324, 3.141592653589793], d["doubles"]
assert all(type(x) is float for x in d["doubles"])
assert d["bools"] == [True, False] and all(type(b) is bool for b in d["bools"])
assert d["nothing"] is None
assert d["nested"] == [[[1, "deep"]], {"k": []}]
assert d["text"] == "h\u00e9llo \u4e2d\u6587 \U0001F600 \"quoted\" back\\slash / tab\t nl\n", repr(d["text"])
assert d["\u540d\u524d"] == "\u30ad\u30fc"
with open("ascii.json", "w") as f:
    json.dump(d, f)                      # non-ASCII as \u escapes, surrogate pairs
with open("utf8.json", "w", encoding="utf-8") as f:
    json.dump(d, f, ensure_ascii=False, indent=3)
print("ok")
)PY");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, "ok\n");
        for (const char* name : {"ascii.json", "utf8.json"}) {
            const Value back = parsed(test::readFile(folder.file(name)));
            EXPECT_EQ(back, doc) << name << "\n" << back.description();
        }
    }
}

// Objects small and large, with keys in any order and repeated, read as
// Python reads them (the last of repeated keys wins); with an integer beyond
// 64 bits in the document too, which simdjson reads another way.
TEST(JsonTest, RepeatedAndUnorderedKeysReadAsPythonReadsThem) {
    test::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const auto run = test::runPython(folder, R"PY(
import json, random
random.seed(11)
def obj(n, depth):
    keys = [random.choice(["a", "b", "ab", "ba", "", "\u00e9", "z" * random.randint(1, 20), "k%d" % random.randint(0, 60)])
            for _ in range(n)]
    parts = []
    for k in keys:
        v = obj(random.randint(0, 40), depth + 1) if depth < 2 and random.random() < 0.2 else json.dumps(random.randint(-9, 9))
        parts.append(json.dumps(k) + ":" + v)
    return "{" + ",".join(parts) + "}"
for name, extra in (("plain", ""), ("big", ',"huge":%d' % 2**70)):
    text = "[" + ",".join(obj(n, 0) for n in (0, 1, 2, 5, 16, 17, 40, 200)) + "]"
    text = text[:-2] + extra + "}]"
    with open(name + ".json", "w", encoding="utf-8") as f:
        f.write(text)
    with open(name + ".expected.json", "w", encoding="utf-8") as f:
        json.dump(json.loads(text), f, sort_keys=True, ensure_ascii=False)
print("ok")
)PY");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"plain", "big"}) {
        SCOPED_TRACE(name);
        const Value read = parsed(test::readFile(folder.file(std::string(name) + ".json")));
        const Value expected = parsed(test::readFile(folder.file(std::string(name) + ".expected.json")));
        ASSERT_EQ(read.size(), 8u);
        EXPECT_EQ(read, expected);
        for (const Value& object : read.asArray()) {
            const Dictionary& d = object.asDictionary();
            for (auto it = d.begin(); it != d.end() && std::next(it) != d.end(); ++it) {
                EXPECT_LT(it->first, std::next(it)->first);
            }
        }
    }
}

TEST(JsonTest, ParsesFromDataAndFromManyThreads) {
    const std::string text = written(sampleDocument());
    EXPECT_EQ(*Json::parse(dataFromString(text)), sampleDocument());
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                auto r = Json::parse(text);
                if (r.ok() && *r == sampleDocument()) ++good;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(good.load(), 200);
}

// A document above what a thread keeps buffers for is read whole, and the
// reads after it (small, large again, refused) start from fresh buffers.
TEST(JsonTest, ReadsAfterALargeDocumentStartFromFreshBuffers) {
    std::string large = "[";
    for (int i = 0; i < 400000; ++i) {
        if (i) large += ',';
        large += "{\"n\":" + std::to_string(i) + "}";
    }
    large += "]";
    ASSERT_GT(large.size(), std::size_t{4} << 20);
    for (int round = 0; round < 2; ++round) {
        auto big = Json::parse(large);
        ASSERT_TRUE(big.ok());
        ASSERT_EQ(big->asArray().size(), 400000u);
        EXPECT_EQ(big->asArray()[399999]["n"].asInt(), 399999);
        EXPECT_EQ(*Json::parse("{\"a\":[1,2]}"), Value::dictionary({{"a", Value::array({1, 2})}}));
        const auto refused = Json::parse("[1,");
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.error().localizedDescription().find("not valid"), std::string::npos);
        EXPECT_EQ(*Json::parse("[\"x\", null, 1.5]"), Value::array({"x", Value::null(), 1.5}));
    }
}

}  // namespace
}  // namespace plat

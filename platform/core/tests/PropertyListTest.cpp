#include "plat/PropertyList.h"
#include "support/FuzzRegression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "PythonPeer.h"
#include "plat/Object.h"

namespace plat {
namespace {

Value read(std::string_view bytes, PropertyListFormat* format = nullptr) {
    auto r = PropertyList::read(bytes, format);
    EXPECT_TRUE(r.ok()) << r.error().localizedDescription();
    return r.ok() ? *r : Value();
}

std::string writeXML(const Value& v) {
    auto r = PropertyList::writeXML(v);
    EXPECT_TRUE(r.ok()) << r.error().localizedDescription();
    return r.ok() ? *r : std::string();
}

Data allBytes() {
    Data d;
    for (int i = 0; i < 256; ++i) d.push_back(static_cast<std::uint8_t>(i));
    return d;
}

// 2024-01-02T03:04:05Z
constexpr double kSampleTime = 1704164645;

Value sampleList() {
    return Value::dictionary({
        {"name", "plain"},
        {"escaped", "a & b < c > d \"q\" 'a' \r\n\tend"},
        {"unicode", "中文 ภาษาไทย 😀"},
        {"empty", ""},
        {"ints", Value::array({0, -1, INT64_MAX, INT64_MIN})},
        {"reals", Value::array({0.5, -1e-300, 1.0, std::numeric_limits<double>::infinity()})},
        {"flags", Value::array({true, false})},
        {"when", Value(Date(kSampleTime))},
        {"bytes", Value(allBytes())},
        {"nothing", Value(Data{})},
        {"nested",
         Value::dictionary(
             {{"list", Value(Array{})}, {"map", Value(Dictionary{})}, {"deep", Value::array({Value::array({"x"})})}})},
    });
}

TEST(PropertyListTest, WritesThePlatformXMLForm) {
    const Value v = Value::dictionary({
        {"b", Value::array({1, 2.5, true})},
        {"a", "x & y"},
        {"d", Value(Data{0, 1, 2, 0xFF})},
        {"e", Value(Array{})},
        {"t", Value(Date(kSampleTime))},
    });
    EXPECT_EQ(writeXML(v),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>a</key>\n"
              "\t<string>x &amp; y</string>\n"
              "\t<key>b</key>\n"
              "\t<array>\n"
              "\t\t<integer>1</integer>\n"
              "\t\t<real>2.5</real>\n"
              "\t\t<true/>\n"
              "\t</array>\n"
              "\t<key>d</key>\n"
              "\t<data>\n"
              "\tAAEC/w==\n"
              "\t</data>\n"
              "\t<key>e</key>\n"
              "\t<array/>\n"
              "\t<key>t</key>\n"
              "\t<date>2024-01-02T03:04:05Z</date>\n"
              "</dict>\n"
              "</plist>\n");
}

TEST(PropertyListTest, ReadsBackWhatItWrites) {
    PropertyListFormat format = PropertyListFormat::Binary;
    EXPECT_EQ(read(writeXML(sampleList()), &format), sampleList());
    EXPECT_EQ(format, PropertyListFormat::XML);

    // Top-level values other than a dictionary, and the special reals.
    EXPECT_EQ(read(writeXML(Value("top"))), Value("top"));
    const Value nan = read(writeXML(Value(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(nan.isDouble() && std::isnan(*nan.getDouble()));
    EXPECT_EQ(read(writeXML(Value(-std::numeric_limits<double>::infinity()))),
              Value(-std::numeric_limits<double>::infinity()));
    // Dates keep whole seconds.
    EXPECT_EQ(read(writeXML(Value(Date(kSampleTime + 0.75)))), Value(Date(kSampleTime)));
    EXPECT_EQ(read(writeXML(Value(Date(-1.5)))), Value(Date(-2)));
    EXPECT_EQ(read(writeXML(Value(Date(-62135596800.0)))), Value(Date(-62135596800.0)));  // 0001-01-01
}

TEST(PropertyListTest, ReadsLenientlyWhatOtherWritersProduce) {
    const Value v = read(R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>hex</key><integer> 0x1F </integer>
  <key>plus</key><integer>+5</integer>
  <key>big</key><integer>18446744073709551615</integer>
  <key>cdata</key><string><![CDATA[<raw> & text]]></string>
  <key>entity</key><string>&#x4e2d;&amp;&lt;</string>
  <key>frac</key><date>2024-01-02T03:04:05.25Z</date>
  <key>inf</key><real>inf</real>
  <key>wrapped</key><data>
      AAEC
      /w==
  </data>
  <!-- a comment -->
  <key>dup</key><string>first</string>
  <key>dup</key><string>second</string>
</dict></plist>)");
    EXPECT_EQ(v["hex"], Value(31));
    EXPECT_EQ(v["plus"], Value(5));
    EXPECT_EQ(v["big"], Value(18446744073709551615.0));
    EXPECT_EQ(v["cdata"], Value("<raw> & text"));
    EXPECT_EQ(v["entity"], Value("中&<"));
    EXPECT_EQ(v["frac"], Value(Date(kSampleTime + 0.25)));
    EXPECT_EQ(v["inf"], Value(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(v["wrapped"], Value(Data{0, 1, 2, 0xFF}));
    EXPECT_EQ(v["dup"], Value("second"));
    // A bare value without the <plist> wrapper.
    EXPECT_EQ(read("<array><string>a</string></array>"), Value::array({"a"}));
}

TEST(PropertyListTest, BadInputGivesAnError) {
    struct Case {
        std::string bytes;
        const char* problem;
    };
    const std::string head = "<plist version=\"1.0\">";
    const Case cases[] = {
        {"", "XML"},
        {"not xml at all", "XML"},
        {head + "<dict><key>a</key>", "line 1"},
        {head + "</plist>", "empty"},
        {head + "<string>a</string><string>b</string></plist>", "more than one"},
        {head + "<dict><key>a</key></dict></plist>", "has no value"},
        {head + "<dict><string>a</string><true/></dict></plist>", "expected <key>"},
        {head + "<set/></plist>", "unknown element <set>"},
        {head + "<integer>12a</integer></plist>", "integer"},
        {head + "<integer>-9223372036854775809</integer></plist>", "integer"},
        {head + "<integer>18446744073709551616</integer></plist>", "integer"},
        {head + "<real>1.5x</real></plist>", "real"},
        {head + "<date>2024-13-01T00:00:00Z</date></plist>", "date"},
        {head + "<date>2024-01-01 00:00:00</date></plist>", "date"},
        {head + "<data>AA*B</data></plist>", "Base64"},
        {head + "<data>A</data></plist>", "Base64"},
        {head + "<data>AA==AA</data></plist>", "Base64"},
        {"<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><plist><string>&e;</string></plist>", ""},
    };
    for (const auto& c : cases) {
        auto r = PropertyList::read(c.bytes);
        if (!*c.problem) {
            // External entities are never loaded: the string stays empty.
            ASSERT_TRUE(r.ok()) << r.error().localizedDescription();
            EXPECT_EQ(*r, Value(""));
            continue;
        }
        ASSERT_FALSE(r.ok()) << "accepted: " << c.bytes;
        EXPECT_EQ(r.error().domain(), kCocoaErrorDomain);
        EXPECT_EQ(r.error().code(), 3840);
        EXPECT_NE(r.error().localizedDescription().find(c.problem), std::string::npos)
            << c.bytes << " -> " << r.error().localizedDescription();
    }
}

TEST(PropertyListTest, RefusesWhatAPropertyListCannotHold) {
    class Thing : public Object {};
    const Value cases[] = {
        Value(),
        Value::null(),
        Value::array({Value::null()}),
        Value::dictionary({{"o", Value(std::make_shared<Thing>())}}),
        Value::array({std::string("bell \x07")}),
        Value::array({Value(Date(std::numeric_limits<double>::infinity()))}),
        Value::array({std::string("bad \xC3\x28")}),
        Value::dictionary({{std::string("k\x01"), 1}}),
    };
    for (const auto& v : cases) {
        auto r = PropertyList::writeXML(v);
        ASSERT_FALSE(r.ok()) << v.description();
        EXPECT_EQ(r.error().domain(), kCocoaErrorDomain);
        EXPECT_EQ(r.error().code(), 3852);
        EXPECT_FALSE(PropertyList::isValidPropertyList(v));
    }
    EXPECT_TRUE(PropertyList::isValidPropertyList(sampleList()));
}

// Builds a binary property list from its objects, as the format lays them out.
std::string binaryList(const std::vector<std::string>& objects, std::uint8_t top = 0) {
    std::string out = "bplist00";
    std::vector<std::size_t> offsets;
    for (const auto& o : objects) {
        offsets.push_back(out.size());
        out += o;
    }
    const std::size_t table = out.size();
    for (std::size_t off : offsets) out.push_back(static_cast<char>(off));
    std::string trailer(32, '\0');
    trailer[6] = 1;  // offset size
    trailer[7] = 1;  // reference size
    trailer[15] = static_cast<char>(objects.size());
    trailer[23] = static_cast<char>(top);
    trailer[31] = static_cast<char>(table);
    return out + trailer;
}

TEST(PropertyListTest, ReadsBinaryListsAndRefusesBrokenOnes) {
    using namespace std::string_literals;
    // {"k": [1, "é", true, null-marker]} with UTF-16 text, shared and UID objects.
    const std::string good = binaryList({
        "\xD2\x01\x02\x03\x04"s,  // 0: dict, 2 entries: keys 1, 2; values 3, 4
        "\x51k"s,                 // 1: "k"
        "\x51u"s,                 // 2: "u"
        "\xA4\x05\x06\x07\x08"s,  // 3: array of 5, 6, 7, 8
        "\x80\x2A"s,              // 4: UID 42
        "\x10\x01"s,              // 5: 1
        "\x61\x00\xE9"s,          // 6: "é" in UTF-16
        "\x09"s,                  // 7: true
        "\x00"s,                  // 8: null
    });
    PropertyListFormat format = PropertyListFormat::XML;
    EXPECT_EQ(read(good, &format), Value::dictionary({
                                       {"k", Value::array({1, "é", true, Value::null()})},
                                       {"u", Value::dictionary({{"CF$UID", 42}})},
                                   }));
    EXPECT_EQ(format, PropertyListFormat::Binary);

    const std::string cases[] = {
        "bplist00"s,                                 // no trailer
        good.substr(0, good.size() - 1),             // cut short
        binaryList({"\xA1\x00"s}),                   // an array holding itself
        binaryList({"\xA1\x05"s}),                   // reference beyond the objects
        binaryList({"\x5F\x10\x7F"s}),               // string longer than the data
        binaryList({"\x70"s}),                       // unknown marker
        binaryList({"\xD1\x01\x01"s, "\x10\x01"s}),  // key that is not a string
        binaryList({"\x10\x01"s}, 3),                // top object out of range
    };
    for (const auto& bytes : cases) {
        auto r = PropertyList::read(bytes);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().code(), 3840);
        EXPECT_NE(r.error().localizedDescription().find("binary property list"), std::string::npos);
    }
}

// Hostile documents: shared objects that expand past the limit, nesting past the depth limit, dates the
// text form cannot carry. Each is a read error naming the problem, never a crash or a huge allocation.
TEST(PropertyListTest, RefusesDocumentsPastTheLimits) {
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        const char* problem;
    };
    const Case cases[] = {
        {test::readFuzzRegression("plist_binary", "shared-objects-expand-to-terabytes.plist"), "objects expand past"},
        {test::readFuzzRegression("plist_binary", "nesting-600-deep.plist"), "nesting too deep"},
        {test::readFuzzRegression("plist_xml", "nesting-3000-deep.plist"), "Excessive depth in document"},
        {test::readFuzzRegression("plist_xml", "date-year-beyond-9999.plist"),
         "date \"99999-01-01T00:00:00Z\" does not parse"},
        {binaryList({"\x33\x7F\xF8\0\0\0\0\0\0"s}), "date outside the years 1 to 9999"},  // NaN
        {binaryList({"\x33\x42\x70\0\0\0\0\0\0"s}), "date outside the years 1 to 9999"},  // 2^40 s
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.problem;
        auto r = PropertyList::read(c.bytes);
        ASSERT_FALSE(r.ok()) << c.problem;
        EXPECT_EQ(r.error().code(), 3840);
        EXPECT_NE(r.error().localizedDescription().find(c.problem), std::string::npos)
            << r.error().localizedDescription();
    }
    // Shared objects within the limit still read: 16 levels of pairs over one string.
    std::vector<std::string> objects;
    for (int i = 0; i < 16; ++i) objects.push_back("\xA2"s + char(i + 1) + char(i + 1));
    objects.push_back("\x51x"s);
    auto shared = PropertyList::read(binaryList(objects));
    ASSERT_TRUE(shared.ok()) << shared.error().localizedDescription();
}

// The deepest list either form reads is written and read back; one level more is refused both ways.
TEST(PropertyListTest, NestingLimitIsTheSameForReadingAndWriting) {
    Value deepest = Value::array({});
    for (int i = 0; i < 200; ++i) deepest = Value::array({deepest});
    auto text = PropertyList::writeXML(deepest);
    ASSERT_TRUE(text.ok()) << text.error().localizedDescription();
    auto back = PropertyList::read(*text);
    ASSERT_TRUE(back.ok()) << back.error().localizedDescription();
    EXPECT_EQ(*back, deepest);
    auto deeper = PropertyList::writeXML(Value::array({deepest}));
    ASSERT_FALSE(deeper.ok());
    EXPECT_EQ(deeper.error().code(), 3852);
}

TEST(PropertyListTest, WritesOnlyDatesItReadsBack) {
    for (double seconds : {Date::kFirstFourDigitYear, Date::kEndOfFourDigitYears - 1}) {
        auto text = PropertyList::writeXML(Value(Date(seconds)));
        ASSERT_TRUE(text.ok()) << seconds;
        auto back = PropertyList::read(*text);
        ASSERT_TRUE(back.ok()) << *text;
        EXPECT_EQ(*back, Value(Date(seconds)));
    }
    for (double seconds : {Date::kFirstFourDigitYear - 1, Date::kEndOfFourDigitYears, 1e300, -1e19}) {
        auto text = PropertyList::writeXML(Value::array({Value(Date(seconds))}));
        ASSERT_FALSE(text.ok()) << seconds;
        EXPECT_EQ(text.error().code(), 3852);
    }
}

TEST(PropertyListTest, PythonPlistlibReadsOursAndWeReadItsListsInBothForms) {
    test::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    test::writeFile(folder.file("ours.plist"), writeXML(sampleList()));
    const auto run = test::runPython(folder, R"PY(
import datetime, math, plistlib
with open("ours.plist", "rb") as f:
    d = plistlib.load(f)
assert d["name"] == "plain"
assert d["escaped"] == "a & b < c > d \"q\" 'a' \r\n\tend", repr(d["escaped"])
assert d["unicode"] == "\u4e2d\u6587 \u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22 \U0001F600"
assert d["empty"] == ""
assert d["ints"] == [0, -1, 2**63 - 1, -2**63]
assert d["reals"][:3] == [0.5, -1e-300, 1.0] and math.isinf(d["reals"][3])
assert all(type(x) is float for x in d["reals"])
assert d["flags"] == [True, False]
assert d["when"] == datetime.datetime(2024, 1, 2, 3, 4, 5), d["when"]
assert d["bytes"] == bytes(range(256))
assert d["nothing"] == b""
assert d["nested"] == {"list": [], "map": {}, "deep": [["x"]]}

theirs = {
    "text": "caf\u00e9 \u4e2d \U0001F600 <&>",
    "int": -42, "big": 2**63 - 1, "small": -2**63, "huge": 2**64 - 1,
    "real": 3.25, "yes": True, "no": False,
    "date": datetime.datetime(2024, 1, 2, 3, 4, 5),
    "blob": bytes([0, 1, 2, 255]) * 40,
    "list": [1, "two", [3.5], {}],
    "long": "x" * 300,
    "many": list(range(20)),
}
with open("theirs.xml", "wb") as f:
    plistlib.dump(theirs, f, fmt=plistlib.FMT_XML)
with open("theirs.bin", "wb") as f:
    plistlib.dump(theirs, f, fmt=plistlib.FMT_BINARY)
print("ok")
)PY");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "ok\n");

    Data blob;
    for (int i = 0; i < 40; ++i) blob.insert(blob.end(), {0, 1, 2, 255});
    Array many;
    for (int i = 0; i < 20; ++i) many.push_back(i);
    const Value expected = Value::dictionary({
        {"text", "café 中 😀 <&>"},
        {"int", -42},
        {"big", INT64_MAX},
        {"small", INT64_MIN},
        {"huge", Value(18446744073709551615.0)},
        {"real", 3.25},
        {"yes", true},
        {"no", false},
        {"date", Value(Date(kSampleTime))},
        {"blob", Value(blob)},
        {"list", Value::array({1, "two", Value::array({3.5}), Value(Dictionary{})})},
        {"long", std::string(300, 'x')},
        {"many", Value(many)},
    });
    PropertyListFormat format;
    EXPECT_EQ(read(test::readFile(folder.file("theirs.xml")), &format), expected);
    EXPECT_EQ(format, PropertyListFormat::XML);
    EXPECT_EQ(read(test::readFile(folder.file("theirs.bin")), &format), expected);
    EXPECT_EQ(format, PropertyListFormat::Binary);
}

}  // namespace
}  // namespace plat

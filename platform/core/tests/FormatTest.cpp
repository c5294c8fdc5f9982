#include "plat/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "plat/Object.h"

namespace plat {
namespace {

class Labelled : public Object {
public:
    std::string description() const override { return "<Labelled>"; }
};

enum class Mode : int { Second = 2 };

TEST(FormatTest, IntegersUseTheirOwnTypes) {
    struct Case {
        std::string actual;
        std::string expected;
    };
    const Case cases[] = {
        {format("%d", 42), "42"},
        {format("%d", std::int64_t{-9000000000}), "-9000000000"},
        {format("%ld|%lld|%zd|%qd", 1L, 2LL, std::size_t{3}, 4), "1|2|3|4"},
        {format("%u", -1), "4294967295"},
        {format("%lu", std::int64_t{-1}), "18446744073709551615"},
        {format("%d", 4000000000u), "-294967296"},
        {format("%hd", 70000), "4464"},
        {format("%hhu", 257), "1"},
        {format("%x %X %#x %o", 255, 255, 255, 8), "ff FF 0xff 10"},
        {format("%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 42, 42), "   42|42   |00042|+42| 42"},
        {format("%.3d", 7), "007"},
        {format("%d %d", true, Mode::Second), "1 2"},
        {format("%c%c", 'o', 107), "ok"},
        {format("%C", 0x4E2D), "中"},
        {format("%d", Value(12)), "12"},
        {format("%d", 3.9), "3"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(FormatTest, FloatingPoint) {
    EXPECT_EQ(format("%f", 1.5), "1.500000");
    EXPECT_EQ(format("%.2f", 3.14159), "3.14");
    EXPECT_EQ(format("%8.2f|%-8.1f|", 2.5, 2.5), "    2.50|2.5     |");
    EXPECT_EQ(format("%e", 12345.0), "1.234500e+04");
    EXPECT_EQ(format("%g %g", 0.0001, 1e20), "0.0001 1e+20");
    EXPECT_EQ(format("%.1f", 3), "3.0");  // integers are converted
    EXPECT_EQ(format("%.1fKB", 1.5f), "1.5KB");
    EXPECT_EQ(format("%.0f", Value(2.5)), "2");
}

TEST(FormatTest, ObjectConversionDescribesAnything) {
    auto object = std::make_shared<Labelled>();
    const Value dictionary = Value::dictionary({{"a", 1}});
    const Value* nullValue = nullptr;
    struct Case {
        std::string actual;
        std::string expected;
    };
    const Case cases[] = {
        {format("%@", Value("text")), "text"},
        {format("%@", dictionary), "{\n    a = 1;\n}"},
        {format("%@", &dictionary), "{\n    a = 1;\n}"},
        {format("%@", nullValue), "(null)"},
        {format("%@", Value()), "(null)"},
        {format("%@", Value::null()), "<null>"},
        {format("%@", object), "<Labelled>"},
        {format("%@", object.get()), "<Labelled>"},
        {format("%@", std::shared_ptr<Labelled>()), "(null)"},
        {format("%@", "plain"), "plain"},
        {format("%@", std::string("str")), "str"},
        {format("%@ %@ %@", 5, 2.5, true), "5 2.5 1"},
        {format("【%@】onInit", "com.x.y"), "【com.x.y】onInit"},
        {format("%@.%@", "ns", "name"), "ns.name"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(FormatTest, StringsWidthsAndPrecisionsCountCharacters) {
    EXPECT_EQ(format("%s", "abc"), "abc");
    EXPECT_EQ(format("%s", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(format("[%5s][%-5s]", "ab", "ab"), "[   ab][ab   ]");
    EXPECT_EQ(format("[%.2s]", "abc"), "[ab]");
    EXPECT_EQ(format("[%.2@]", "中文字"), "[中文]");
    EXPECT_EQ(format("[%4@]", "中文"), "[  中文]");
    EXPECT_EQ(format("[%*d][%-*d]", 4, 7, 3, 7), "[   7][7  ]");
    EXPECT_EQ(format("[%*d]", -3, 7), "[7  ]");
    EXPECT_EQ(format("[%.*f]", 1, 2.25), "[2.2]");
    EXPECT_EQ(format("%s", Value(5)), "5");
}

TEST(FormatTest, PositionalPercentAndOddInput) {
    EXPECT_EQ(format("%2$@ before %1$@", "one", "two"), "two before one");
    EXPECT_EQ(format("%1$d%1$d", 4), "44");
    EXPECT_EQ(format("100%%"), "100%");
    EXPECT_EQ(format("no args"), "no args");
    EXPECT_EQ(format("%d and %@", 1), "1 and (null)");  // missing argument
    EXPECT_EQ(format("%d", 1, 2, 3), "1");              // extra ones ignored
    EXPECT_EQ(format("%k %d", 5), "%k 5");              // unknown conversion copied
    EXPECT_EQ(format("tail %"), "tail %");
    EXPECT_EQ(format("tail %-5"), "tail %-5");
    int local = 0;
    EXPECT_EQ(format("%p", static_cast<const void*>(&local)).rfind("0x", 0), 0u);
}

TEST(FormatTest, ValuesAsArguments) {
    Array args{Value("name"), Value(3), Value(2.5), Value(true), Value::dictionary({{"k", "v"}})};
    EXPECT_EQ(formatValues("%@ %d %.1f %d %@", args), "name 3 2.5 1 {\n    k = v;\n}");
    EXPECT_EQ(formatValues("%2$@-%1$@", Array{Value("a"), Value("b")}), "b-a");
}

}  // namespace
}  // namespace plat

#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "MUPFoundationUtils/MUPPredicate+SQL.h"
#include "MUPFoundationUtils/MUPPredicate.h"
#include "MUPFoundationUtils/MUPPredicateParser.h"
#include "support/FuzzRegression.h"

namespace {

MUPPredicate parse(std::string_view format) {
    auto predicate = MUPPredicate::predicateWithFormat(format);
    EXPECT_TRUE(predicate) << format << ": " << predicate.error().localizedDescription();
    return predicate ? *predicate : MUPPredicate::predicateWithValue(false);
}

TEST(MUPPredicateSQLTest, TranslatesComparisonsAndCompoundsIntoExactTexts) {
    struct Case {
        const char* format;
        std::optional<std::string> sql;
        std::optional<plat::Array> values;
    };
    const Case cases[] = {
        {"age > 3", "age  >  ?", plat::Array{3}},
        {"name == nil", "name  IS  NULL", std::nullopt},
        {"name != nil", "name  IS NOT  NULL", std::nullopt},
        {"nil = name", "NULL  IS  name", std::nullopt},
        {"id IN {1, 2, 3}", "id  IN  (?, ? , ? )", plat::Array{1, 2, 3}},
        {"id IN {7}", "id  IN  (?)", plat::Array{7}},
        {"a = 1 AND (b = 2 OR c = 3)", "(a  =  ?) AND ((b  =  ?) OR (c  =  ?))", plat::Array{1, 2, 3}},
        {"NOT (a = 1)", "NOT (a  =  ?)", plat::Array{1}},
        {"owner.name = 'x' AND age > 3", "(1) AND (age  >  ?)", plat::Array{3}},
        {"owner.name = 'x'", "1", std::nullopt},
        {"a <= 1.5 OR b >= 'z' OR c < -2 OR d != 'q'", "(a  <=  ?) OR (b  >=  ?) OR (c  <  ?) OR (d  !=  ?)",
         plat::Array{1.5, "z", -2, "q"}},
        {"#order = 1", "\"order\"  =  ?", plat::Array{1}},
        {"name BEGINSWITH 'x'", std::nullopt, std::nullopt},
        {"TRUEPREDICATE", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<plat::Array> values = plat::Array{"stale"};
        bool shouldBreak = true;
        EXPECT_EQ(translateToSQLWithValues(parse(c.format), values, shouldBreak), c.sql) << c.format;
        EXPECT_EQ(values, c.values) << c.format;
        EXPECT_FALSE(shouldBreak);
    }
}

TEST(MUPPredicateSQLTest, EmptyCompoundsAreTrueOrFalseAndDatesBindTheirStoredText) {
    std::optional<plat::Array> values;
    bool shouldBreak = false;
    EXPECT_EQ(translateToSQLWithValues(MUPPredicate::andPredicateWithSubpredicates({}), values, shouldBreak), "(TRUE)");
    EXPECT_EQ(translateToSQLWithValues(MUPPredicate::orPredicateWithSubpredicates({}), values, shouldBreak), "(FALSE)");
    const auto since =
        MUPPredicate::comparison(MUPExpression::expressionForKeyPath("born"), MUPPredicateOperatorType::GreaterThan,
                                 MUPExpression::expressionForConstantValue(plat::Value(plat::Date(86400))));
    EXPECT_EQ(translateToSQLWithValues(since, values, shouldBreak), "born  >  ?");
    EXPECT_EQ(values, (plat::Array{"1970-01-02 00:00:00 +0000"}));
}

TEST(MUPPredicateSQLTest, UnsupportedOperatorsAreLoggedWithTheirTypeNumber) {
    LogCapture log;
    std::optional<plat::Array> values;
    bool shouldBreak = false;
    EXPECT_FALSE(translateToSQLWithValues(parse("name BEGINSWITH 'x'"), values, shouldBreak));
    EXPECT_FALSE(translateToSQLWithValues(parse("FALSEPREDICATE"), values, shouldBreak));
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0],
              "<ERROR> NSPredicate not supported operation type. Type: 8 Predicate: name BEGINSWITH \"x\"");
    EXPECT_EQ(messages[1], "<ERROR> didn't understand predicate: FALSEPREDICATE");
}

TEST(MUPPredicateTest, ParsesTheFormatLanguageAndRefusesWhatItCannotRead) {
    struct Case {
        const char* format;
        const char* canonical;  // nullptr: refused
    };
    const Case cases[] = {
        {"a==1&&b!=2||!(c<>3)", "(a == 1 AND b != 2) OR (NOT c != 3)"},
        {"name CONTAINS[cd] \"ö\\\"x\"", "name CONTAINS[cd] \"ö\\\"x\""},
        {"x BETWEEN {1, 5}", "x BETWEEN {1, 5}"},
        {"x =< 1 AND y => 2", "x <= 1 AND y >= 2"},
        {"flag == YES AND other = false AND gone = NULL", "flag == 1 AND other == 0 AND gone == nil"},
        {"SELF IN {'a'}", "SELF IN {\"a\"}"},
        {"owner.address.city like[c] 'k*w'", "owner.address.city LIKE[c] \"k*w\""},
        {"a = ", nullptr},
        {"a = 1 AND", nullptr},
        {"(a = 1", nullptr},
        {"and = 1", nullptr},
        {"ANY tags = 'x'", nullptr},
        {"a = 'open", nullptr},
        {"a ~ 1", nullptr},
    };
    for (const Case& c : cases) {
        auto predicate = MUPPredicate::predicateWithFormat(c.format);
        if (c.canonical == nullptr) {
            EXPECT_FALSE(predicate) << c.format;
            if (!predicate) {
                EXPECT_EQ(predicate.error().code(), 2048);
            }
        } else {
            ASSERT_TRUE(predicate) << c.format << ": " << predicate.error().localizedDescription();
            EXPECT_EQ(predicate->predicateFormat(), c.canonical) << c.format;
        }
    }
}

std::string regression(const std::string& name) {
    std::string text = plat::test::readFuzzRegression("predicate", name);
    EXPECT_FALSE(text.empty()) << name;
    return text;
}

TEST(MUPPredicateTest, NestingPastTheLimitIsAParseError) {
    for (const char* file : {"not-3000-times.txt", "parentheses-3000-deep.txt", "lists-3000-deep.txt"}) {
        auto predicate = MUPPredicate::predicateWithFormat(regression(file));
        ASSERT_FALSE(predicate) << file;
        EXPECT_EQ(predicate.error().code(), 2048);
        EXPECT_NE(predicate.error().localizedDescription().find("nesting too deep"), std::string::npos) << file;
    }
    // At the limit it still reads.
    const int limit = MUPPredicateParser::kMaxDepth;
    EXPECT_TRUE(MUPPredicate::predicateWithFormat(std::string(limit, '!') + "a == 1"));
    EXPECT_TRUE(MUPPredicate::predicateWithFormat(std::string(limit, '(') + "a == 1" + std::string(limit, ')')));
    EXPECT_FALSE(MUPPredicate::predicateWithFormat(std::string(limit + 1, '!') + "a == 1"));
}

// What predicateFormat writes, the parser reads back to the same predicate.
TEST(MUPPredicateTest, FormatReadsBackToTheSamePredicate) {
    struct Case {
        std::string format;
        const char* written;
    };
    const Case cases[] = {
        {regression("reserved-key-path-round-trip.txt"), "#not == 1 AND owner.#in.#self != nil"},
        {regression("number-out-of-range-round-trip.txt"), "x > 1e999 OR y < -1e999"},
        {regression("control-characters-round-trip.txt"), "a == \"tab\\there\\nnew\\0zero \\\\ back\""},
    };
    for (const Case& c : cases) {
        const MUPPredicate first = parse(c.format);
        EXPECT_EQ(first.predicateFormat(), c.written);
        const MUPPredicate again = parse(first.predicateFormat());
        EXPECT_EQ(again.predicateFormat(), first.predicateFormat());
    }
    const auto built =
        MUPPredicate::comparison(MUPExpression::expressionForKeyPath("select.and"), MUPPredicateOperatorType::EqualTo,
                                 MUPExpression::expressionForConstantValue(plat::Value("\x01")));
    EXPECT_EQ(parse(built.predicateFormat()).predicateFormat(), built.predicateFormat());
}

TEST(MUPPredicateSQLTest, InTakesOnlyAListOfBoundValues) {
    LogCapture log;
    std::optional<plat::Array> values = plat::Array{"stale"};
    bool shouldBreak = false;
    EXPECT_FALSE(translateToSQLWithValues(parse(regression("in-with-key-path.txt")), values, shouldBreak));
    EXPECT_FALSE(values);
    EXPECT_FALSE(translateToSQLWithValues(parse("name IN SELF"), values, shouldBreak));
    ASSERT_EQ(log.messages().size(), 2u);
    EXPECT_EQ(log.messages()[0], "<ERROR> didn't understand predicate: name IN sqlite_master");
}

TEST(MUPPredicateTest, EvaluatesOnDictionaries) {
    const plat::Value object = plat::Value::dictionary({
        {"name", "Zoë"},
        {"age", 42},
        {"score", 2.5},
        {"tags", plat::Value::array({"a", "b"})},
        {"owner", plat::Value::dictionary({{"name", "Kraków"}})},
        {"born", plat::Value(plat::Date(1000))},
        {"flag", true},
    });
    struct Case {
        const char* format;
        bool expected;
    };
    const Case cases[] = {
        {"age > 3", true},
        {"age = 42.0", true},
        {"age BETWEEN {40, 42}", true},
        {"score < 2", false},
        {"name == 'Zoë'", true},
        {"name ==[c] 'ZOË'", true},
        {"name ==[d] 'Zoe'", true},
        {"name == 'Zoe'", false},
        {"name BEGINSWITH 'Z'", true},
        {"name ENDSWITH[c] 'Ë'", true},
        {"name CONTAINS 'o'", true},
        {"name LIKE 'Z?ë'", true},
        {"name LIKE 'Z*'", true},
        {"name LIKE 'z*'", false},
        {"name MATCHES 'Z.+'", true},
        {"name MATCHES 'Z'", false},
        {"tags CONTAINS 'b'", true},
        {"'a' IN tags", true},
        {"age IN {1, 42}", true},
        {"owner.name = 'Kraków'", true},
        {"missing = nil", true},
        {"missing != nil", false},
        {"flag = 1", true},
        {"name > 'Y'", true},
        {"NOT (age > 3)", false},
        {"age > 100 OR name = 'Zoë'", true},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.format).evaluateWithObject(object), c.expected) << c.format;
    const auto born =
        MUPPredicate::comparison(MUPExpression::expressionForKeyPath("born"), MUPPredicateOperatorType::LessThan,
                                 MUPExpression::expressionForConstantValue(plat::Value(plat::Date(2000))));
    EXPECT_TRUE(born.evaluateWithObject(object));
}

}  // namespace

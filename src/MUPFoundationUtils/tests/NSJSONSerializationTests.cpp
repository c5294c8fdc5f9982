#include <gtest/gtest.h>

#include "MUPFoundationUtils/NSObject+MUPJSONSerialization.h"
#include "MUPFoundationUtils/NSString+MUPJSONSerialization.h"

namespace {

TEST(NSJSONSerializationTests, ParsesObjectsIntoChangeableValues) {
    auto value = mup_jsonValue(plat::dataFromString(R"({"a": [1, 2.5, "x"], "b": null})"));
    ASSERT_TRUE(value.isDictionary());
    EXPECT_EQ(value["a"][1], plat::Value(2.5));
    EXPECT_TRUE(value["b"].isNull());
    value.mutableDictionary()->set("c", true);
    value.mutableDictionary()->find("a")->mutableArray()->push_back("y");
    EXPECT_EQ(value["c"], plat::Value(true));
    EXPECT_EQ(value["a"].size(), 4u);
}

TEST(NSJSONSerializationTests, EmptyDataGivesNothingAndLeavesTheErrorAlone) {
    plat::Error error("untouched", 7);
    EXPECT_TRUE(mup_jsonValueWithError(plat::Data(), &error).isNil());
    EXPECT_EQ(error.domain(), "untouched");
    EXPECT_TRUE(mup_jsonValue(std::string_view()).isNil());
}

TEST(NSJSONSerializationTests, InvalidJSONHandsOutTheParsersError) {
    plat::Error error;
    EXPECT_TRUE(mup_jsonValueWithOptions("{\"a\": ", MUPJSONReadingMutableContainers, &error).isNil());
    EXPECT_EQ(error.domain(), plat::kCocoaErrorDomain);
    EXPECT_EQ(error.code(), 3840);
    EXPECT_TRUE(mup_jsonValue("not json").isNil());
    // Fragments only when asked for.
    EXPECT_TRUE(mup_jsonValue("12").isNil());
    EXPECT_EQ(mup_jsonValueWithOptions("12", MUPJSONReadingFragmentsAllowed, nullptr), plat::Value(12));
}

TEST(NSJSONSerializationTests, WritesPrettyTextAndRefusesWhatCannotBeWritten) {
    const auto value = plat::Value::dictionary({{"k", plat::Value::array({1, "two"})}});
    const auto text = mup_jsonRepresentation(value);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find('\n'), std::string::npos);
    EXPECT_EQ(mup_jsonValue(*text), value);
    EXPECT_TRUE(mup_isValidJSONObject(value));

    plat::Error error("untouched", 1);
    const auto withData = plat::Value::dictionary({{"d", plat::Data{1, 2}}});
    EXPECT_FALSE(mup_isValidJSONObject(withData));
    EXPECT_FALSE(mup_jsonRepresentationWithError(withData, &error).has_value());
    EXPECT_EQ(error.domain(), "untouched");
    EXPECT_EQ(mup_jsonRepresentationWithOptions(plat::Value("s"), MUPJSONWritingFragmentsAllowed, nullptr),
              std::optional<std::string>("\"s\""));
}

}  // namespace

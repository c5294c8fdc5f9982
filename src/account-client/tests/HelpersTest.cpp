#include <gtest/gtest.h>

#include <set>

#include "account-client/BDError.h"
#include "account-client/NSDictionary+BDParseJSON.h"
#include "account-client/NSObject+BDJSONSerialization.h"
#include "account-client/NSString+BDUtilities.h"
#include "account-client/NSString+Validate.h"
#include "account-client/tests/AccountTestSupport.h"
#include "plat/Json.h"

namespace {

plat::Value json(const char* text) { return plat::Json::parse(text).value(); }

bool hasEntry(const BDError& error, const char* type, const char* errorClass = BDJSONError::kClassName) {
    return BDError::error(&error, type, errorClass);
}

}  // namespace

TEST(BDErrorTest, DescriptionsAndLookups) {
    auto error = BDError::init();
    EXPECT_EQ(error->description(), "Errors: 0 Errors");
    EXPECT_FALSE(BDError::errorContainsErrors(error.get()));
    EXPECT_FALSE(BDError::errorContainsErrors(nullptr));
    EXPECT_FALSE(BDError::error(nullptr, "BDJSONErrorParse", "BDJSONError"));

    error->addErrorWithType("BDCryptoErrorRSACopyKey", BDCryptorError::kClassName);
    EXPECT_EQ(error->description(), "Errors:\n[BDCryptorError:BDCryptoErrorRSACopyKey]");
    EXPECT_TRUE(BDError::errorContainsErrors(error.get()));
    EXPECT_TRUE(BDError::error(error.get(), "BDCryptoErrorRSACopyKey", "BDCryptorError"));
    EXPECT_FALSE(BDError::error(error.get(), "BDCryptoErrorRSACopyKey", "BDJSONError"));
    EXPECT_FALSE(BDError::error(error.get(), "BDCryptoErrorEncrypt", "BDCryptorError"));

    const plat::Error& entry = error->errors().front();
    EXPECT_EQ(entry.code(), BDError::codeForErrorType("BDCryptoErrorRSACopyKey"));
    EXPECT_EQ(entry.userInfo()["class"].asString(), "BDCryptorError");
    EXPECT_EQ(entry.userInfo()["errorType"].asString(), "BDCryptoErrorRSACopyKey");
    EXPECT_EQ(entry.domain(), "");  // no main bundle identifier here

    BDError other;
    other.addErrorWithType("BDJSONErrorParse", "BDJSONError");
    error->appendErrorsFromError(other);
    error->appendErrorsFromError(*error);
    EXPECT_EQ(error->description(),
              "Errors:\n[BDCryptorError:BDCryptoErrorRSACopyKey]\n[BDJSONError:BDJSONErrorParse]"
              "\n[BDCryptorError:BDCryptoErrorRSACopyKey]\n[BDJSONError:BDJSONErrorParse]");
}

TEST(BDParseJSONTest, KeyPathsAndCasts) {
    const plat::Value nested = json(R"({"a": {"b": "x"}, "n": 5, "obj": "{\"k\": 1}", "arr": "[1, 2]",
                                        "list": [1, "two"], "nul": null})");
    struct Case {
        const char* path;
        BDExpectedType type;
        const char* expected;  // compact JSON of the answer, or nullptr for Nil
    };
    const Case cases[] = {
        {"a.b", BDExpectedType::String, "\"x\""},
        {"a", BDExpectedType::String, "\"{\\\"b\\\":\\\"x\\\"}\""},
        {"n", BDExpectedType::String, nullptr},
        {"obj", BDExpectedType::Dictionary, "{\"k\":1}"},
        {"arr", BDExpectedType::Dictionary, "[1,2]"},  // the other container kind, as parsed
        {"obj", BDExpectedType::Array, "{\"k\":1}"},
        {"list", BDExpectedType::String, "\"[1,\\\"two\\\"]\""},
        {"list", BDExpectedType::Array, "[1,\"two\"]"},
        {"a.b.c", BDExpectedType::String, nullptr},
        {"missing", BDExpectedType::String, nullptr},
        {"nul", BDExpectedType::String, nullptr},
        {"n", BDExpectedType::Number, "5"},
    };
    for (const auto& c : cases) {
        const plat::Value value = valueForKeyPath(nested, c.path, c.type);
        if (c.expected == nullptr) {
            EXPECT_TRUE(value.isNil()) << c.path;
        } else {
            EXPECT_EQ(plat::Json::write(value, {.fragmentsAllowed = true}).value(), c.expected) << c.path;
        }
    }

    BDError error;
    EXPECT_EQ(stringValueForKeyPath(nested, "a.b", &error).asString(), "x");
    EXPECT_TRUE(stringValueForKeyPath(nested, "n", &error).isNil());
    EXPECT_EQ(error.errors().size(), 1u);
    EXPECT_TRUE(hasEntry(error, "BDJSONErrorIncorrectType"));
    EXPECT_TRUE(dictionaryValueForKeyPath(nested, "obj", &error).isDictionary());
    EXPECT_TRUE(arrayValueForKeyPath(nested, "missing", &error).isNil());
    EXPECT_EQ(error.errors().size(), 2u);

    EXPECT_EQ(valueForKeyPath(nested, "n", std::vector{BDExpectedType::Dictionary, BDExpectedType::Number}).asInt(), 5);
    EXPECT_TRUE(valueForKeyPath(nested, "n", std::vector{BDExpectedType::Dictionary}).isNil());
}

TEST(BDParseJSONTest, BooleansDecimalsAndNormalizedReads) {
    const plat::Value values = json(R"({"t": "true", "f": "false", "zero": 0, "seven": 7, "upper": "TRUE",
                                        "null": null, "price": "12.50", "three": 3, "word": "abc",
                                        "trailing": "12abc", "inner": {"x": 1}, "two": 2})");
    struct BooleanCase {
        const char* path;
        int expected;  // 1 yes, 0 no, -1 a failure
    };
    for (const auto& c : {BooleanCase{"t", 1}, BooleanCase{"f", 0}, BooleanCase{"zero", 0}, BooleanCase{"seven", 1},
                          BooleanCase{"upper", -1}, BooleanCase{"null", -1}, BooleanCase{"missing", -1}}) {
        BDError error;
        const plat::Value value = booleanNumberValueForKeyPath(values, c.path, &error);
        if (c.expected < 0) {
            EXPECT_TRUE(value.isNil()) << c.path;
            EXPECT_EQ(error.errors().size(), 1u) << c.path;
        } else {
            ASSERT_TRUE(value.isBool()) << c.path;
            EXPECT_EQ(value.asBool(), c.expected == 1) << c.path;
            EXPECT_TRUE(error.errors().empty()) << c.path;
        }
    }

    BDError error;
    EXPECT_DOUBLE_EQ(decimalNumberValueForKeyPath(values, "price", &error).asDouble(), 12.5);
    EXPECT_DOUBLE_EQ(decimalNumberValueForKeyPath(values, "three", &error).asDouble(), 3);
    EXPECT_TRUE(error.errors().empty());
    EXPECT_TRUE(decimalNumberValueForKeyPath(values, "word", &error).isNil());
    EXPECT_TRUE(decimalNumberValueForKeyPath(values, "trailing", &error).isNil());
    EXPECT_TRUE(decimalNumberValueForKeyPath(values, "inner", &error).isNil());  // its JSON text is no number
    EXPECT_EQ(error.errors().size(), 3u);

    BDError safe;
    EXPECT_DOUBLE_EQ(safeDecimalNumberValueForKeyPath(values, "missing", &safe).asDouble(), 0);
    EXPECT_EQ(safe.errors().size(), 1u);

    BDError normalized;
    const plat::Value asNumber = normalizedValueForKeyPath(values, "two", BDExpectedType::Number, &normalized);
    EXPECT_TRUE(asNumber.isBool());
    EXPECT_TRUE(asNumber.asBool());
    EXPECT_DOUBLE_EQ(normalizedValueForKeyPath(values, "price", BDExpectedType::DecimalNumber, &normalized).asDouble(),
                     12.5);
    EXPECT_EQ(normalizedValueForKeyPath(values, "t", BDExpectedType::String, &normalized).asString(), "true");
    EXPECT_TRUE(normalizedValueForKeyPath(values, "inner", BDExpectedType::Dictionary, &normalized).isDictionary());
    EXPECT_TRUE(normalizedValueForKeyPath(values, "t", BDExpectedType::Other, &normalized).isNil());
    EXPECT_TRUE(normalized.errors().empty());
}

TEST(BDJSONSerializationTest, ConversionsAndTheirErrors) {
    BDError error;
    const plat::Value dictionary = json(R"({"b": [1, 2], "a": "x/y"})");
    const plat::Value text = stringValue(dictionary, &error);
    ASSERT_TRUE(text.isString());
    EXPECT_EQ(text.asString().find('\n'), std::string::npos);
    EXPECT_EQ(text.asString().find(": "), std::string::npos);
    // python's json reads the compact text back to the same object.
    EXPECT_EQ(account_test::python("import json,sys; d=json.loads(sys.stdin.read()); print(d['a'], d['b'][1])",
                                   text.asString()),
              "x/y 2\n");
    EXPECT_TRUE(dataValue(dictionary, &error).isData());
    EXPECT_TRUE(error.errors().empty());

    // A string has no stringValue, a dictionary no JSONObject, a number no dataValue.
    EXPECT_TRUE(stringValue(plat::Value("text"), &error).isNil());
    EXPECT_TRUE(JSONObject(dictionary, &error).isNil());
    EXPECT_TRUE(dataValue(plat::Value(5), &error).isNil());
    EXPECT_EQ(error.errors().size(), 3u);
    EXPECT_TRUE(hasEntry(error, "BDJSONErrorIncorrectType"));

    BDError wrongKind;
    const plat::Value empty = JSONArray(plat::Value("{}"), &wrongKind);
    EXPECT_TRUE(empty.isDictionary());
    EXPECT_TRUE(empty.asDictionary().empty());
    EXPECT_TRUE(hasEntry(wrongKind, "BDJSONErrorIncorrectType"));

    for (const char* bad : {"not json", "5", "\"text\""}) {  // top-level scalars are refused too
        BDError parse;
        EXPECT_TRUE(JSONObject(plat::Value(bad), &parse).isNil()) << bad;
        EXPECT_TRUE(hasEntry(parse, "BDJSONErrorParse")) << bad;
        EXPECT_FALSE(hasEntry(parse, "BDJSONErrorIncorrectType")) << bad;
    }
    const std::string bytes = "[true]";
    EXPECT_TRUE(JSONArray(plat::Value(plat::Data(bytes.begin(), bytes.end())), nullptr).isArray());

    // Another kit records under its own class names.
    const BDErrorClasses own{"ZvCryptorError", "ZvJSONError"};
    BDError named;
    EXPECT_TRUE(JSONObject(plat::Value("nope"), &named, own).isNil());
    EXPECT_EQ(named.description(), "Errors:\n[ZvJSONError:BDJSONErrorParse]");
}

TEST(StringHelpersTest, BlanksRandomTextAndSubstrings) {
    EXPECT_FALSE(isNotBlank(" \n\t"));
    EXPECT_FALSE(isNotBlank("\u3000\u00a0"));  // ideographic and no-break spaces
    EXPECT_TRUE(isNotBlank(" a "));
    EXPECT_FALSE(isNotBlank(plat::Value()));
    EXPECT_FALSE(isNotBlank(plat::Value(5)));
    EXPECT_TRUE(isNotEmpty(" "));
    EXPECT_FALSE(isNotEmpty(""));
    EXPECT_FALSE(isNotEmpty(plat::Value()));

    EXPECT_TRUE(isEmpty(std::nullopt));
    EXPECT_TRUE(isEmpty(std::string_view()));
    EXPECT_FALSE(isEmpty(std::string_view("x")));

    const std::string random = randomStringWithLength(8);
    EXPECT_EQ(random.size(), 8u);
    EXPECT_EQ(random.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
              std::string::npos);
    EXPECT_EQ(randomStringWithLength(0), "");
    EXPECT_EQ(randomStringWithLength(-1), "");
    std::set<char> seen;
    for (char c : randomStringWithLength(2000)) seen.insert(c);
    EXPECT_GT(seen.size(), 55u);  // every part of the alphabet is drawn

    EXPECT_TRUE(containsSubstring("account", std::string_view("count")));
    EXPECT_FALSE(containsSubstring("account", std::string_view("Count")));
    EXPECT_FALSE(containsSubstring("account", std::string_view("")));
    EXPECT_FALSE(containsSubstring("account", std::nullopt));
}

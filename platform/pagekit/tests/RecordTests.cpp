#include <gtest/gtest.h>

#include "plat/Bitmap.h"
#include "plat/ClassRegistry.h"
#include "plat/Image.h"
#include "plat/Json.h"
#include "plat/PageKitHelpers.h"
#include "plat/RecordStore.h"
#include "plat/UserDefaults.h"
#include "support/RunProgram.h"
#include "support/TestHome.h"

namespace plat {
namespace {

class CTeacher : public JsonRecord {
public:
    std::vector<RecordProperty> recordProperties() const override {
        return {{"ID", RecordPropertyKind::Number}, {"Name", RecordPropertyKind::Text}};
    }
};

class CUser : public JsonRecord {
public:
    std::vector<RecordProperty> recordProperties() const override {
        return {{"ID", RecordPropertyKind::Number},
                {"CourseID", RecordPropertyKind::Text},
                {"Name", RecordPropertyKind::Text},
                {"Score", RecordPropertyKind::Number},
                {"IsVip", RecordPropertyKind::Boolean},
                {"Extra", RecordPropertyKind::Dictionary},
                {"Anything", RecordPropertyKind::Any},
                {"Teacher", RecordPropertyKind::Record, "CTeacher"},
                {"Teachers", RecordPropertyKind::Array, "CTeacher"},
                {"Tags", RecordPropertyKind::Array}};
    }
};

// A derived record keeps its base's properties first.
class CStudent : public CUser {
public:
    std::vector<RecordProperty> recordProperties() const override {
        auto properties = CUser::recordProperties();
        properties.push_back({"Grade", RecordPropertyKind::Number});
        return properties;
    }
    bool validate() const override { return integer("Grade") > 0; }
};

void registerRecords() {
    auto& registry = ClassRegistry::shared();
    registry.define<CTeacher>("CTeacher");
    registry.define<CUser>("CUser");
    registry.define<CStudent>("CStudent", "CUser");
}

Dictionary parse(const char* json) { return Json::parse(std::string_view(json))->asDictionary(); }

class RecordTest : public test::TestHomeFixture {
protected:
    void SetUp() override { registerRecords(); }
};

TEST_F(RecordTest, FillingFollowsNamesConvertsKindsAndBuildsNestedRecords) {
    struct Case {
        const char* json;
        const char* property;
        Value expected;
    };
    const Case cases[] = {
        {R"({"ID":7})", "ID", Value(7)},
        {R"({"id":7})", "ID", Value(7)},                      // case-insensitive member
        {R"({"courseid":"c-9"})", "CourseID", Value("c-9")},  // lost inner capitals
        {R"({"Id":1,"ID":2})", "ID", Value(2)},               // an exact member wins
        {R"({"ID":2,"id":1})", "ID", Value(2)},
        {R"({"CourseID":12})", "CourseID", Value("12")},  // number into text
        {R"({"CourseID":2.5})", "CourseID", Value("2.5")},
        {R"({"Score":"98"})", "Score", Value(98)},  // numeric text into number
        {R"({"Score":"9.5"})", "Score", Value(9.5)},
        {R"({"Score":"many"})", "Score", Value()},  // not numeric: left unset
        {R"({"IsVip":1})", "IsVip", Value(true)},
        {R"({"IsVip":"false"})", "IsVip", Value(false)},
        {R"({"Name":null})", "Name", Value()},
        {R"({"Extra":[1]})", "Extra", Value()},  // not a dictionary
        {R"({"Anything":[1,"a"]})", "Anything", Value::array({1, "a"})},
        {R"({"Tags":["a",{"b":1}]})", "Tags", Value::array({"a", Value::dictionary({{"b", 1}})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto user = JsonRecord::recordOfClass("CUser", parse(c.json));
        ASSERT_TRUE(user);
        EXPECT_EQ(user->value(c.property), c.expected);
    }
}

TEST_F(RecordTest, NestedRecordsAndArraysOfRecordsRoundTrip) {
    auto user = JsonRecord::recordOfClass(
        "CUser", parse(R"({"ID":1,"Teacher":{"id":5,"name":"Li"},"Teachers":[{"ID":6},{"ID":7,"Name":"Wu"},"odd"],
                          "Unknown":true})"));
    ASSERT_TRUE(user);
    auto teacher = user->record("Teacher");
    ASSERT_TRUE(teacher);
    EXPECT_EQ(teacher->className(), "CTeacher");
    EXPECT_EQ(teacher->integer("ID"), 5);
    EXPECT_EQ(teacher->text("Name"), "Li");
    auto teachers = user->records("Teachers");
    ASSERT_EQ(teachers.size(), 2u);
    EXPECT_EQ(teachers[1]->text("Name"), "Wu");
    EXPECT_EQ(user->value("Teachers").size(), 3u) << "a non-dictionary element stays as it is";

    // Writing: one member per property with a value, nested records as objects.
    auto written = Json::write(Value(user->toDictionary()));
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, R"({"ID":1,"Teacher":{"ID":5,"Name":"Li"},"Teachers":[{"ID":6},{"ID":7,"Name":"Wu"},"odd"]})");

    auto student = JsonRecord::recordOfClass("CStudent", parse(R"({"ID":3,"grade":"2"})"));
    EXPECT_EQ(student->integer("ID"), 3);
    EXPECT_TRUE(student->validate());
    EXPECT_TRUE(user->validate()) << "records validate by default";
    EXPECT_FALSE(JsonRecord::recordOfClass("CStudent", {})->validate());
    EXPECT_EQ(JsonRecord::recordOfClass("NoSuchRecord", {}), nullptr);
}

TEST_F(RecordTest, StoreWritesKeyedJsonIntoTheDefaultsThatPythonReads) {
    const auto cacheKey = md5UpperHex("CUser&998877&proj-1");
    const auto key = RecordStore::storeKey("CUser", cacheKey);
    EXPECT_EQ(key, "CUSER_" + cacheKey);
    EXPECT_EQ(RecordStore::storeKey("a.b", "c-d/e"), "A_B_C_D_E");

    auto user = JsonRecord::recordOfClass("CUser", parse(R"({"ID":1,"Name":"张三"})"));
    RecordStore::saveRecord("CUser", cacheKey, user);
    const auto plist = UserDefaults::standard()->filePath();
    auto read = test::runProgram({"python3", "-c",
                                  "import plistlib,json,sys\n"
                                  "d=plistlib.load(open(sys.argv[1],'rb'))\n"
                                  "print(json.dumps(json.loads(d[sys.argv[2]]),ensure_ascii=False,sort_keys=True))",
                                  plist, key});
    ASSERT_TRUE(read.succeeded()) << read.output;
    EXPECT_EQ(read.trimmedOutput(), R"({"ID": 1, "Name": "张三"})");

    auto loaded = RecordStore::loadRecord("CUser", cacheKey);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->text("Name"), "张三");

    // No value leaves the entry; an empty text removes it.
    RecordStore::saveRecord("CUser", cacheKey, nullptr);
    RecordStore::saveJsonText("CUser", cacheKey, std::nullopt);
    EXPECT_TRUE(RecordStore::loadRecord("CUser", cacheKey));
    RecordStore::saveJsonText("CUser", cacheKey, std::string());
    EXPECT_FALSE(RecordStore::loadRecords("CUser", cacheKey).has_value());
    EXPECT_TRUE(UserDefaults::standard()->objectForKey(key).isNil());

    // An empty list is "[]"; a list reads back as records.
    RecordStore::saveRecords("CUser", cacheKey, {});
    EXPECT_EQ(UserDefaults::standard()->stringForKey(key), "[]");
    ASSERT_TRUE(RecordStore::loadRecords("CUser", cacheKey).has_value());
    EXPECT_TRUE(RecordStore::loadRecords("CUser", cacheKey)->empty());
    RecordStore::saveRecords("CUser", cacheKey, {user, JsonRecord::recordOfClass("CUser", parse(R"({"ID":2})"))});
    auto list = RecordStore::loadRecords("CUser", cacheKey);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1]->integer("ID"), 2);

    // An unparsable entry reads as nothing.
    ASSERT_TRUE(UserDefaults::standard()->setString("{not json", key));
    EXPECT_FALSE(RecordStore::loadRecords("CUser", cacheKey).has_value());
    EXPECT_FALSE(RecordStore::loadRecord("CUser", "never-written"));
}

TEST(PageKitHelpers, DigestIndexColourAndStretchableImage) {
    auto python = test::runProgram(
        {"python3", "-c",
         "import hashlib;print(hashlib.md5('ContinueStudyInfo&998877'.encode()).hexdigest().upper())"});
    EXPECT_EQ(md5UpperHex("ContinueStudyInfo&998877"), python.trimmedOutput());
    EXPECT_EQ(md5UpperHex("").size(), 32u);

    const Array array{Value(1), Value("b")};
    EXPECT_EQ(objectAtIndexOrNil(array, 1), Value("b"));
    EXPECT_TRUE(objectAtIndexOrNil(array, 2).isNil());
    EXPECT_TRUE(objectAtIndexOrNil(array, -1).isNil());

    EXPECT_EQ(colorFromRGBHex(0x38ADFF), Color::rgb8(0x38, 0xAD, 0xFF));

    EXPECT_EQ(stretchableImage(nullptr), nullptr);
    auto bitmap = std::make_shared<Bitmap>(20, 10);
    auto image = stretchableImage(Image::imageWithBitmap(bitmap));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->leftCapWidth(), 10);
    EXPECT_EQ(image->topCapHeight(), 5);
}

}  // namespace
}  // namespace plat

#include <gtest/gtest.h>

#include <string>

#include "MUPFoundationUtils/MUPPorperty.h"
#include "MUPFoundationUtils/MUPSQLiteORM.h"
#include "ORMTestModels.h"
#include "support/TestHome.h"

namespace {

TEST(MUPPorpertyTest, ReadsKindsAndClassNamesFromAttributeTexts) {
    struct Case {
        const char* attributes;
        int kind;
        std::optional<std::string> className;
    };
    const Case cases[] = {
        {"Ti,N,V_a", 0, std::nullopt},
        {"TI", 0, std::nullopt},
        {"Ts", 2, std::nullopt},
        {"TS", 2, std::nullopt},
        {"Tl", 3, std::nullopt},
        {"TL", 3, std::nullopt},
        {"Tq,N", 3, std::nullopt},
        {"TQ", 3, std::nullopt},
        {"Tf", 5, std::nullopt},
        {"Td", 6, std::nullopt},
        {"T@\"NSString\",C,N", 7, "NSString"},
        {"T@\"NSDate\"", 10, "NSDate"},
        {"T@\"NSNumber\"", 11, "NSNumber"},
        {"T@\"ORMAddress\",&", 12, "ORMAddress"},
        {"T@\"NSMutableArray\"", 12, "NSMutableArray"},
        {"T@\"NSArray\"", 13, "NSArray"},
        {"T@\"NSDictionary\"", 14, "NSDictionary"},
        {"TB", 18, std::nullopt},
        {"Tc", 18, std::nullopt},
        {"T@", 18, std::nullopt},
        {"T@\"\"", 18, std::nullopt},
        {"@\"NSString\"", 18, std::nullopt},
        {"", 18, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MUPPorperty::typeOfProperty(c.attributes), c.kind) << c.attributes;
        EXPECT_EQ(MUPPorperty::classNameOfProperty(c.attributes), c.className) << c.attributes;
    }
    const std::string longName(MUPPorperty::kMaxClassNameLength + 1, 'X');
    EXPECT_EQ(MUPPorperty::typeOfProperty("T@\"" + longName + "\""), 18);
}

class MUPObjectSchemaTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override { registerORMTestModels(); }
};

TEST_F(MUPObjectSchemaTest, CreateTableTextsFollowTheClassDescriptions) {
    struct Case {
        const char* className;
        const char* table;
        const char* sql;
    };
    const Case cases[] = {
        {"ORMPerson", "ORMPerson",
         "CREATE TABLE IF NOT EXISTS \"ORMPerson\" ( \n"
         "\"uid\" INTEGER PRIMARY KEY DEFAULT 0, \n"
         "\"name\" TEXT DEFAULT '', \n"
         "\"tags\" TEXT DEFAULT '{\"mup_Obj_Type_Date\":\"[]\",\"mup_Obj_Type_Name\":\"NON_MUPObject_Array\"}', \n"
         "\"info\" TEXT DEFAULT '{}', \n"
         "\"birthday\" TEXT DEFAULT '1970-01-01 00:00:00 +0000', \n"
         "\"address\" TEXT DEFAULT NULL, \n"
         "\"homes\" TEXT DEFAULT '{\"mup_Obj_Type_Date\":\"[]\",\"mup_Obj_Type_Name\":\"NON_MUPObject_Array\"}', \n"
         "\"age\" INTEGER DEFAULT 0, \n"
         "\"score\" REAL DEFAULT 0)"},
        {"ORMMembership", "memberships",
         "CREATE TABLE IF NOT EXISTS \"memberships\" ( \n"
         "\"group\" TEXT DEFAULT '', \n"
         "\"member\" INTEGER DEFAULT 0, \n"
         "\"rank\" INTEGER DEFAULT 0 ,primary key(\"member\",\"group\"))"},
        {"ORMEntry", "ORMEntry",
         "CREATE TABLE IF NOT EXISTS \"ORMEntry\" ( \n"
         "\"entryId\" INTEGER PRIMARY KEY AUTOINCREMENT DEFAULT 0, \n"
         "\"text\" TEXT DEFAULT '')"},
        {"ORMNote", "odd \"name\"", "CREATE TABLE IF NOT EXISTS \"odd \"\"name\"\"\" ( \n\"text\" TEXT DEFAULT '')"},
    };
    for (const Case& c : cases) {
        auto cls = MUPObjectClass::named(c.className);
        ASSERT_TRUE(cls) << c.className;
        EXPECT_EQ(cls->assembleCreateTable(c.table), c.sql) << c.className;
    }
    EXPECT_EQ(MUPObjectClass::assembleCreateIndex("memberships", {"group", "rank"}),
              "CREATE INDEX IF NOT EXISTS \"idx_memberships\" ON \"memberships\" ( \"group\", \"rank\" )");
}

TEST_F(MUPObjectSchemaTest, SubclassDeclarationWinsAndItsSuperclassPropertiesFollow) {
    auto student = MUPObjectClass::named("ORMStudent");
    ASSERT_TRUE(student);
    student->mapRelation();
    auto map = student->properties();
    ASSERT_TRUE(map);
    std::vector<std::string> names;
    for (const auto& entry : *map) names.push_back(entry.propertyName);
    EXPECT_EQ(names, (std::vector<std::string>{"school", "age", "uid", "name", "tags", "info", "birthday", "address",
                                               "homes", "score"}));
    EXPECT_EQ(map->find("age")->propertyType, MUPStoredKindText);
    EXPECT_EQ(map->find("address")->propertyClassName, "ORMAddress");
    EXPECT_EQ(map->find("address")->dictionary()["propertyDefaultvalue"], plat::Value::null());
    EXPECT_EQ(student->primaryKeys(), std::vector<std::string>{"uid"});  // inherited configuration
    EXPECT_EQ(student->tableName(), "students");
}

TEST_F(MUPObjectSchemaTest, TablesAreBuiltOncePerStoreAndShownByTheShell) {
    auto first = MUPObject::create<ORMPerson>();
    ASSERT_TRUE(first);
    auto orm = MUPSQLiteORM::defaultORM();
    ASSERT_TRUE(orm);
    EXPECT_EQ(orm->ormPath(), plat::Sandbox::documentsDirectory() + "/com.DataBase.MUPSQLiteORM/default.db");
    EXPECT_EQ(first->tableName(), "ORMPerson");
    EXPECT_EQ(first->MUPORM(), orm);
    auto cls = MUPObjectClass::of<ORMPerson>();
    EXPECT_TRUE(cls->isTableBuiltForTableName("ORMPerson", orm));

    const std::string schema = sqliteShell(orm->ormPath(), ".schema ORMPerson");
    EXPECT_NE(schema.find("\"uid\" INTEGER PRIMARY KEY DEFAULT 0"), std::string::npos) << schema;
    EXPECT_NE(schema.find("\"name\" TEXT DEFAULT ''"), std::string::npos) << schema;
    EXPECT_NE(schema.find("\"age\" INTEGER DEFAULT 0"), std::string::npos) << schema;
    EXPECT_EQ(schema.find("flag"), std::string::npos) << schema;
    EXPECT_EQ(schema.find("scratch_"), std::string::npos) << schema;
    EXPECT_EQ(schema.find("cache"), std::string::npos) << schema;

    // A second object finds the table recorded as built and creates nothing.
    ASSERT_TRUE(orm->executeUpdate("DROP TABLE \"ORMPerson\""));
    auto second = MUPObject::create<ORMPerson>();
    EXPECT_EQ(sqliteShell(orm->ormPath(), ".tables ORMPerson"), "");

    auto membership = MUPObject::create<ORMMembership>();
    EXPECT_NE(sqliteShell(orm->ormPath(), ".schema memberships").find("CREATE INDEX \"idx_memberships\""),
              std::string::npos);
}

}  // namespace

#include "MUPFoundationUtils/MUPObjectPersistence.h"
#include "plat/Image.h"

namespace {

TEST(MUPObjectPersistenceTest, ImagesAreBlobsOfPNGAndDatesAreText) {
    const MUPObjectPersistence image = MUPObjectPersistence::forImage();
    const MUPObjectPersistence date = MUPObjectPersistence::forDate();
    EXPECT_TRUE(image.canBeStoredInSQLite && image.shouldBeStoredInBlob);
    EXPECT_EQ(image.columnTypeForObjectStorage, "MUPPropertyTypeData");
    EXPECT_TRUE(date.canBeStoredInSQLite);
    EXPECT_FALSE(date.shouldBeStoredInBlob);
    EXPECT_EQ(date.columnTypeForObjectStorage, "MUPPropertyTypeString");

    auto bitmap = std::make_shared<plat::Bitmap>(3, 2);
    auto original = plat::Image::imageWithBitmap(bitmap);
    ASSERT_TRUE(original);
    auto png = MUPObjectPersistence::sqlBlobRepresentationOfImage(*original);
    ASSERT_TRUE(png);
    ASSERT_GE(png->size(), 8u);
    EXPECT_EQ((*png)[1], 'P');
    auto back = MUPObjectPersistence::imageWithSQLBlobRepresentation(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bitmap().width(), 3);
    EXPECT_EQ(MUPObjectPersistence::imageWithSQLBlobRepresentation(plat::Data{1, 2, 3}), nullptr);
}

}  // namespace

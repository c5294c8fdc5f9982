#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "MUPFoundationUtils/MUPSQLiteORM.h"
#include "ORMTestModels.h"
#include "support/TestHome.h"

namespace {

class MUPSQLiteORMTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        registerORMTestModels();
        orm = MUPSQLiteORM::defaultORM();
        ASSERT_TRUE(orm);
    }

    std::shared_ptr<ORMPerson> makePerson(std::int64_t uid, std::string name) {
        auto person = MUPObject::create<ORMPerson>();
        person->uid = uid;
        person->name = std::move(name);
        return person;
    }

    std::vector<std::shared_ptr<ORMPerson>> loadPeople(const std::string& table = "ORMPerson") {
        std::vector<std::shared_ptr<ORMPerson>> people;
        for (auto& object : MUPObjectClass::of<ORMPerson>()->loadObjects(orm, "select * from " + table, {})) {
            people.push_back(std::dynamic_pointer_cast<ORMPerson>(object));
        }
        return people;
    }

    std::string shell(const std::string& command) { return sqliteShell(orm->ormPath(), command); }

    std::shared_ptr<MUPSQLiteORM> orm;
};

TEST_F(MUPSQLiteORMTest, SavedObjectsComeBackEqualAndTheFileIsReadableByOtherTools) {
    auto person = makePerson(std::int64_t{1} << 40, "Zoë 张伟 'quoted'");
    person->tags = plat::Array{plat::Value("a"), plat::Value("β")};
    person->info = plat::Dictionary{{"city", plat::Value("Zürich")}, {"n", plat::Value(3)}};
    person->birthday = plat::Date(1700000000.75);
    auto address = MUPObject::create<ORMAddress>();
    address->addressId = 7;
    address->city = "Kraków";
    person->address = address;
    person->age = 42;
    person->score = 2.5;
    ASSERT_TRUE(person->save());

    // The shell sees the specified columns and one row per object.
    EXPECT_EQ(shell("SELECT COUNT(*) FROM ORMPerson; SELECT COUNT(*) FROM ORMAddress;"), "1\n1");
    EXPECT_EQ(shell("SELECT birthday FROM ORMPerson"), "2023-11-14 22:13:20 +0000");
    // python3's json reads every JSON column.
    const std::string script =
        "import json,sqlite3\n"
        "c=sqlite3.connect('" +
        orm->ormPath() +
        "')\n"
        "t,i,a=c.execute('select tags,info,address from ORMPerson').fetchone()\n"
        "t=json.loads(t); i=json.loads(i); a=json.loads(a)\n"
        "print(t['mup_Obj_Type_Name'], json.loads(t['mup_Obj_Type_Date']), i['city'], a['addressId'],"
        " a['mup_Obj_Table_Name'], a['mup_Obj_Class_Name'])\n";
    EXPECT_EQ(runCommand({"python3", "-c", script}), "NON_MUPObject_Array ['a', 'β'] Zürich 7 ORMAddress ORMAddress");

    auto people = loadPeople();
    ASSERT_EQ(people.size(), 1u);
    const auto& loaded = people.front();
    EXPECT_EQ(loaded->uid, person->uid);
    EXPECT_EQ(loaded->name, person->name);
    EXPECT_EQ(loaded->tags, person->tags);
    EXPECT_EQ(loaded->info, person->info);
    EXPECT_EQ(loaded->birthday, plat::Date(1700000000));  // to the second
    EXPECT_EQ(loaded->age, 42);
    EXPECT_EQ(loaded->score, 2.5);
    ASSERT_TRUE(loaded->address);
    EXPECT_EQ(loaded->address->addressId, 7);
    EXPECT_EQ(loaded->address->city, "Kraków");
    EXPECT_EQ(loaded->tableName(), "ORMPerson");
}

TEST_F(MUPSQLiteORMTest, SavingTwiceLeavesOneRowAndEmptyArraysStayEmpty) {
    auto person = makePerson(5, "first");
    ASSERT_TRUE(person->save());
    person->name = "second";
    ASSERT_TRUE(person->save());
    EXPECT_EQ(shell("SELECT uid, name FROM ORMPerson"), "5|second");
    auto people = loadPeople();
    ASSERT_EQ(people.size(), 1u);
    EXPECT_TRUE(people.front()->tags.empty());
    EXPECT_TRUE(people.front()->homes.empty());
    EXPECT_FALSE(people.front()->address);
    EXPECT_FALSE(people.front()->birthday.has_value());
}

TEST_F(MUPSQLiteORMTest, ArraysOfModelsAreSavedAsReferencesAndDeletedWithTheirOwner) {
    auto person = makePerson(1, "owner");
    for (int id : {10, 11}) {
        auto home = MUPObject::create<ORMAddress>();
        home->addressId = id;
        home->city = "c" + std::to_string(id);
        person->homes.push_back(home);
    }
    ASSERT_TRUE(person->save());
    EXPECT_EQ(shell("SELECT addressId FROM ORMAddress ORDER BY 1"), "10\n11");
    EXPECT_NE(shell("SELECT homes FROM ORMPerson").find("MUPObject_Array"), std::string::npos);
    auto loaded = loadPeople();
    ASSERT_EQ(loaded.size(), 1u);
    ASSERT_EQ(loaded.front()->homes.size(), 2u);
    EXPECT_EQ(loaded.front()->homes[1]->city, "c11");

    ASSERT_TRUE(person->remove());
    EXPECT_EQ(shell("SELECT COUNT(*) FROM ORMPerson; SELECT COUNT(*) FROM ORMAddress"), "0\n0");
}

TEST_F(MUPSQLiteORMTest, PatchRewritesOneDictionaryKeyOfTheRowOnly) {
    auto person = makePerson(3, "p");
    person->info = plat::Dictionary{{"a", plat::Value(1)}, {"b", plat::Value(2)}};
    ASSERT_TRUE(person->save());
    ASSERT_TRUE(person->patch(plat::Dictionary{{"info.b", plat::Value(20)}, {"name", plat::Value("patched")}}));
    EXPECT_EQ(person->info["b"], plat::Value(2));  // the object keeps its dictionary
    EXPECT_EQ(person->name, "p");
    auto loaded = loadPeople();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.front()->info, (plat::Dictionary{{"a", plat::Value(1)}, {"b", plat::Value(20)}}));
    EXPECT_EQ(loaded.front()->name, "patched");
}

TEST_F(MUPSQLiteORMTest, PatchOfRelatedObjectsOnlyUpdatesThemAndAnswersNo) {
    auto person = makePerson(4, "p");
    person->address = MUPObject::create<ORMAddress>();
    person->address->addressId = 9;
    person->address->city = "old";
    ASSERT_TRUE(person->save());
    EXPECT_FALSE(person->patch(plat::Dictionary{{"address.city", plat::Value("new")}}));
    EXPECT_EQ(shell("SELECT city FROM ORMAddress"), "new");
}

TEST_F(MUPSQLiteORMTest, ObjectsWithoutKeysAreNeitherFoundNorDeletedNorPatched) {
    auto note = MUPObject::create<ORMNote>();
    note->text = "kept";
    ASSERT_TRUE(orm->insertObject(note));
    EXPECT_FALSE(orm->objectExist(note));
    EXPECT_FALSE(note->remove());
    EXPECT_FALSE(note->patch(plat::Dictionary{{"text", plat::Value("everyone")}}));
    EXPECT_EQ(shell("SELECT text FROM ORMNote"), "kept");
}

TEST_F(MUPSQLiteORMTest, AutoIncrementedKeysComeFromSQLite) {
    for (const char* text : {"one", "two"}) {
        auto entry = MUPObject::create<ORMEntry>();
        entry->text = text;
        ASSERT_TRUE(entry->save());
        EXPECT_TRUE(entry->entryId.isNil());  // the object does not learn its key
    }
    EXPECT_EQ(shell("SELECT entryId, text FROM ORMEntry ORDER BY entryId"), "1|one\n2|two");
}

TEST_F(MUPSQLiteORMTest, ADroppedTableIsBuiltAgainByTheExistenceTest) {
    auto person = makePerson(1, "p");
    ASSERT_TRUE(person->save());
    ASSERT_TRUE(orm->executeUpdate("DROP TABLE \"ORMPerson\""));
    EXPECT_FALSE(orm->existObject(person));
    EXPECT_EQ(shell("SELECT COUNT(*) FROM ORMPerson"), "0");
    EXPECT_TRUE(person->save());
    EXPECT_TRUE(person->exist());
}

TEST_F(MUPSQLiteORMTest, APropertyAddedAfterTheTableExistsCannotBeSavedButOldRowsLoad) {
    // Students live in their own table; make it by hand without the "school" column.
    ASSERT_TRUE(orm->executeUpdate("CREATE TABLE students (uid INTEGER PRIMARY KEY, name TEXT, age TEXT)"));
    ASSERT_TRUE(orm->executeUpdate("INSERT INTO students VALUES (1, 'old', 'ten')"));
    auto student = MUPObject::create<ORMStudent>();
    student->uid = 2;
    student->school = "new";
    EXPECT_FALSE(student->save());
    auto rows = MUPObjectClass::of<ORMStudent>()->loadObjects(orm, "select * from students", {});
    ASSERT_EQ(rows.size(), 1u);
    auto old = std::dynamic_pointer_cast<ORMStudent>(rows.front());
    EXPECT_EQ(old->name, "old");
    EXPECT_EQ(old->ageText, "ten");
}

class MUPSQLiteORMFragileTest : public MUPSQLiteORMTest {
protected:
    void SetUp() override {
        MUPSQLiteORMTest::SetUp();
        ASSERT_TRUE(
            orm->executeUpdate("CREATE TABLE fragile (itemId INTEGER PRIMARY KEY, name TEXT CHECK (name <> 'bad'))"));
    }
    std::shared_ptr<ORMFragile> item(std::int64_t id, const char* name) {
        auto object = MUPObject::create<ORMFragile>();
        object->itemId = id;
        object->name = name;
        return object;
    }
};

TEST_F(MUPSQLiteORMFragileTest, AListWhoseThirdObjectFailsLeavesNoneOfThem) {
    EXPECT_FALSE(orm->addOrUpdateObjects({item(1, "a"), item(2, "b"), item(3, "bad"), item(4, "d")}));
    EXPECT_EQ(shell("SELECT COUNT(*) FROM fragile"), "0");
    EXPECT_TRUE(orm->addOrUpdateObjects({item(1, "a"), item(2, "b")}));
    EXPECT_EQ(shell("SELECT group_concat(name) FROM fragile"), "a,b");
    EXPECT_FALSE(orm->addOrUpdateObjects({}));
}

TEST_F(MUPSQLiteORMFragileTest, AnUpdateWhoseInsertFailsKeepsTheOldRow) {
    auto object = item(1, "good");
    ASSERT_TRUE(object->save());
    object->name = "bad";
    EXPECT_FALSE(object->save());
    EXPECT_EQ(shell("SELECT name FROM fragile"), "good");
}

TEST_F(MUPSQLiteORMFragileTest, DeleteObjectsIsAllOrNothing) {
    ASSERT_TRUE(orm->addOrUpdateObjects({item(1, "a"), item(2, "b")}));
    auto keyless = MUPObject::create<ORMNote>();
    EXPECT_FALSE(orm->deleteObjects({item(1, "a"), keyless}));
    EXPECT_EQ(shell("SELECT COUNT(*) FROM fragile"), "2");
    EXPECT_TRUE(orm->deleteObjects({item(1, "a"), item(2, "b")}));
    EXPECT_EQ(shell("SELECT COUNT(*) FROM fragile"), "0");
    EXPECT_FALSE(orm->deleteObjects({}));
}

TEST_F(MUPSQLiteORMTest, ReferenceCyclesAreSavedOnceAndLoadedToALimit) {
    auto a = MUPObject::create<ORMNode>();
    auto b = MUPObject::create<ORMNode>();
    a->nodeId = 1;
    b->nodeId = 2;
    a->next = b;
    b->next = a;
    ASSERT_TRUE(a->save());
    EXPECT_EQ(shell("SELECT COUNT(*) FROM ORMNode"), "2");
    auto loaded = MUPObjectClass::of<ORMNode>()->findObjectsWithCondition("ORMNode", {{"nodeId", 1}}, orm);
    ASSERT_EQ(loaded.size(), 1u);
    auto node = std::dynamic_pointer_cast<ORMNode>(loaded.front());
    ASSERT_TRUE(node->next);
    EXPECT_EQ(node->next->nodeId, 2);
    ASSERT_TRUE(node->next->next);
    EXPECT_EQ(node->next->next->nodeId, 1);
    a->next.reset();  // break the cycle in memory
}

TEST_F(MUPSQLiteORMTest, StatementsOfOtherThreadsNeverLandInsideATransaction) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 25;
    std::atomic<bool> inside{false};
    std::vector<std::thread> writers;
    auto status = orm->inTransaction([&](MUPSQLiteORM& store, bool& rollback) {
        ASSERT_TRUE(store.addOrUpdateObject(makePerson(1000, "rolled back")));
        inside = true;
        for (int t = 0; t < kThreads; ++t) {
            writers.emplace_back([&, t] {
                for (int i = 0; i < kPerThread; ++i) {
                    auto person = MUPObject::create<ORMPerson>();
                    person->uid = t * 100 + i;
                    person->name = "thread";
                    EXPECT_TRUE(orm->addOrUpdateObjects({person}));
                }
            });
        }
        rollback = true;
    });
    for (auto& writer : writers) writer.join();
    EXPECT_TRUE(inside);
    EXPECT_TRUE(status);
    EXPECT_EQ(shell("SELECT COUNT(*) FROM ORMPerson WHERE name = 'thread'"), std::to_string(kThreads * kPerThread));
    EXPECT_EQ(shell("SELECT COUNT(*) FROM ORMPerson WHERE uid = 1000"), "0");
}

TEST_F(MUPSQLiteORMTest, DefaultNameChangesOnlyForSafeFileNamesAndNewStoresAreSeparate) {
    const std::string folder = plat::Sandbox::documentsDirectory() + "/com.DataBase.MUPSQLiteORM/";
    MUPSQLiteORM::setDefaultORMPath(std::string("../escape.db"));
    EXPECT_EQ(MUPSQLiteORM::defaultORMPath(), folder + "default.db");
    MUPSQLiteORM::setDefaultORMPath(std::nullopt);
    EXPECT_EQ(MUPSQLiteORM::defaultORMPath(), folder + "default.db");
    MUPSQLiteORM::setDefaultORMPath(std::string("other.db"));
    EXPECT_EQ(MUPSQLiteORM::defaultORMPath(), folder + "other.db");
    auto other = MUPSQLiteORM::defaultORM();
    MUPSQLiteORM::setDefaultORMPath(std::string(MUPSQLiteORM::kInitialDefaultName));
    ASSERT_TRUE(other);
    EXPECT_NE(other, orm);
    EXPECT_EQ(MUPSQLiteORM::ormWithPath(folder + "other.db"), other);
    EXPECT_EQ(MUPSQLiteORM::ormWithPath(""), nullptr);
}

TEST(MUPSQLiteORMTextTest, StatementTextsQuoteNamesAndBindValuesInOrder) {
    plat::Array values;
    EXPECT_EQ(MUPSQLiteORM::assembleInsertSql({{"a", 1}, {"b\"", "x"}}, "t", values),
              "INSERT INTO \"t\" (\n\"a\", \n\"b\"\"\") VALUES (\n?, \n?)");
    EXPECT_EQ(values, (plat::Array{1, "x"}));
    values.clear();
    EXPECT_EQ(MUPSQLiteORM::assembleExistSqlWithDictionary({{"a", 1}, {"b", 2}}, "t", values),
              "SELECT COUNT(*) AS numrows From \"t\" WHERE  \n\"a\" = (?) AND \n\"b\" = (?)");
    values.clear();
    EXPECT_EQ(MUPSQLiteORM::assembelDeleteSqlWithDictionary({{"a", 1}, {"b", 2}}, "t", values),
              "delete from \"t\" where\n\"a\" = (?) and \n\"b\" = (?)");
    values.clear();
    EXPECT_EQ(MUPSQLiteORM::assembleUpdateSqlWithDictionary({{"x", 1}, {"y", 2}}, {{"k", 3}}, "t", values),
              "update \"t\"  set\n\"x\" = (?) , \n\"y\" = (?)\n where\n\"k\" = (?)");
    EXPECT_EQ(values, (plat::Array{1, 2, 3}));
    values.clear();
    EXPECT_EQ(MUPObjectClass::assembleUpdateSqlForTable("t", {{"x", 1}, {"y", 2}}, {{"k", 3}, {"j", 4}}, values),
              "update \"t\" set \n\"x\" = (?), \"y\" = (?) where \n\"k\" = (?) AND \"j\" = (?)");
    EXPECT_EQ(values, (plat::Array{1, 2, 3, 4}));
    values.clear();
    EXPECT_EQ(MUPObjectClass::assembleSelectSqlFromTable("t", MUPColumnValues{{"a", 1}, {"b", 2}}, values),
              "select * from \"t\" where \n\"a\" = (?) AND \"b\" = (?)");
    EXPECT_EQ(MUPObjectClass::assembleSelectSqlFromTable("t", std::nullopt, values), "select * from \"t\"");
}

}  // namespace

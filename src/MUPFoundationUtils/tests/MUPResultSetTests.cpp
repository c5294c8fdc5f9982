#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "MUPFoundationUtils/MUPResultSet.h"
#include "ORMTestModels.h"
#include "support/TestHome.h"

namespace {

class MUPResultSetTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        registerORMTestModels();
        people = MUPObjectClass::of<ORMPerson>();
        struct Row {
            std::int64_t uid;
            const char* name;
            int age;
            double score;
            const char* city;
        };
        const Row rows[] = {{1, "b", 30, 1.0, "Kraków"},
                            {2, "a", 3, 2.0, "Oslo"},
                            {3, "c", 50, 0.5, "Oslo"},
                            {4, "d", 2, 4.0, nullptr},
                            {5, "c", 7, 8.0, "Kraków"}};
        std::vector<std::shared_ptr<MUPObject>> objects;
        for (const Row& row : rows) {
            auto person = MUPObject::create<ORMPerson>();
            person->uid = row.uid;
            person->name = row.name;
            person->age = row.age;
            person->score = row.score;
            if (row.city) {
                person->address = MUPObject::create<ORMAddress>();
                person->address->addressId = row.uid * 10;
                person->address->city = row.city;
            }
            objects.push_back(person);
        }
        ASSERT_TRUE(MUPSQLiteORM::defaultORM()->addOrUpdateObjects(objects));
    }

    static std::vector<std::int64_t> uids(const std::shared_ptr<MUPResultSet>& set) {
        std::vector<std::int64_t> out;
        for (std::size_t i = 0; i < set->count(); ++i) out.push_back(set->objectAtIndexAs<ORMPerson>(i)->uid);
        return out;
    }

    std::shared_ptr<const MUPObjectClass> people;
};

TEST_F(MUPResultSetTest, PredicateQueriesFindTheRightRows) {
    struct Case {
        const char* format;
        std::vector<std::int64_t> uids;
    };
    const Case cases[] = {
        {"age > 3", {1, 3, 5}},
        {"uid = 1 AND (name = 'a' OR name = 'b')", {1}},
        {"uid = 2 AND (name = 'c' OR age = 3)", {2}},
        {"uid IN {2, 4, 99}", {2, 4}},
        {"NOT (name = 'c')", {1, 2, 4}},
        {"address = nil", {4}},
        {"address != nil AND age < 10", {2, 5}},
        {"address.city = 'Oslo' AND age > 3", {3}},
        {"address.city = 'Kraków'", {1, 5}},
        {"score >= 2.0 OR name == 'b'", {1, 2, 4, 5}},
    };
    for (const Case& c : cases) EXPECT_EQ(uids(people->allObjectsWhere(c.format)), c.uids) << c.format;
    EXPECT_EQ(uids(people->allObjectsWithPredicate(MUPPredicate::andPredicateWithSubpredicates({}))).size(), 5u);
    EXPECT_EQ(people->allObjectsWithPredicate(MUPPredicate::orPredicateWithSubpredicates({}))->count(), 0u);
    EXPECT_EQ(uids(people->allObjects()), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(uids(people->allObjectsInORM(MUPSQLiteORM::defaultORM())).size(), 5u);
    auto byCondition = people->findAllObjectsIntable("ORMPerson", MUPColumnValues{{"name", "c"}});
    EXPECT_EQ(uids(byCondition), (std::vector<std::int64_t>{3, 5}));
}

TEST_F(MUPResultSetTest, UntranslatableOrUnreadablePredicatesGiveEmptySets) {
    LogCapture log;
    EXPECT_EQ(people->allObjectsWhere("name BEGINSWITH 'a'")->count(), 0u);
    EXPECT_EQ(people->allObjectsWhere("name = ")->count(), 0u);
    EXPECT_EQ(people->allObjectsInTableWhere("nowhere", "age > 1")->count(), 0u);
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("not supported operation type. Type: 8"), std::string::npos);
}

TEST_F(MUPResultSetTest, LookupsFilteringAndSorting) {
    auto all = people->allObjects();
    ASSERT_EQ(all->count(), 5u);
    EXPECT_EQ(all->objectClassName(), "ORMPerson");
    EXPECT_EQ(all->objectAtIndex(5), nullptr);
    EXPECT_EQ(all->objectAtIndexedSubscript(5), nullptr);
    EXPECT_EQ(all->firstObject(), all->objectAtIndex(0));
    EXPECT_EQ(all->lastObject(), all->objectAtIndex(4));
    EXPECT_EQ(all->indexOfObject(all->objectAtIndex(3)), 3u);
    EXPECT_EQ(all->indexOfObject(MUPObject::create<ORMPerson>()), plat::kNotFound);
    EXPECT_EQ(all->indexOfObjectWhere("name = 'c'"), 2u);
    EXPECT_EQ(all->indexOfObjectWhere("name = 'zz'"), plat::kNotFound);
    EXPECT_EQ(uids(all->objectsWhere("address.city ==[c] 'oslo'")), (std::vector<std::int64_t>{2, 3}));

    EXPECT_EQ(uids(all->sortedResultsUsingProperty("age", false)), (std::vector<std::int64_t>{3, 1, 5, 2, 4}));
    EXPECT_EQ(uids(all->sortedResultsUsingProperty("age", true)), (std::vector<std::int64_t>{4, 2, 5, 1, 3}));
    EXPECT_EQ(uids(all->sortedResultsUsingDescriptors({MUPSortDescriptor::sortDescriptorWithKey("name", false),
                                                       MUPSortDescriptor::sortDescriptorWithKey("uid", true)})),
              (std::vector<std::int64_t>{4, 3, 5, 1, 2}));
    EXPECT_EQ(
        uids(all->sortedResultsUsingDescriptors({MUPSortDescriptor::sortDescriptorWithKey("address.city", true)})),
        (std::vector<std::int64_t>{4, 1, 5, 2, 3}));  // nil first
    auto empty = MUPResultSet::resultSetWithObjects({});
    EXPECT_EQ(empty->objectClassName(), std::nullopt);
    EXPECT_EQ(empty->firstObject(), nullptr);
    EXPECT_EQ(empty->maxOfProperty("age"), nullptr);
    EXPECT_TRUE(empty->sumOfProperty("age").isNil());
}

TEST_F(MUPResultSetTest, AggregatesFollowTheKindOfTheFirstValue) {
    auto all = people->allObjects();
    EXPECT_EQ(all->sumOfProperty("age"), plat::Value(92));
    EXPECT_EQ(all->averageOfProperty("age"), plat::Value(18));
    EXPECT_EQ(all->sumOfProperty("score"), plat::Value(15.5));
    EXPECT_EQ(all->averageOfProperty("score"), plat::Value(3));  // 3.1 truncated
    EXPECT_TRUE(all->sumOfProperty("name").isNil());
    EXPECT_EQ(MUPResultSet::objcTypeOfObject(all->firstObject(), "age"), 0);
    EXPECT_EQ(MUPResultSet::objcTypeOfObject(all->firstObject(), "uid"), 6);
    EXPECT_EQ(MUPResultSet::objcTypeOfObject(all->firstObject(), "score"), 9);
    EXPECT_EQ(MUPResultSet::objcTypeOfObject(all->firstObject(), "flag"), 10);
    EXPECT_EQ(MUPResultSet::objcTypeOfObject(all->firstObject(), "name"), 10);

    auto two = all->objectsWhere("uid <= 2");
    two->objectAtIndexAs<ORMPerson>(0)->age = -2;
    two->objectAtIndexAs<ORMPerson>(1)->age = -4;
    EXPECT_EQ(two->averageOfProperty("age"), plat::Value(-3));
    two->objectAtIndexAs<ORMPerson>(0)->score = 1.0;
    two->objectAtIndexAs<ORMPerson>(1)->score = 2.0;
    EXPECT_EQ(two->averageOfProperty("score"), plat::Value(1));

    // Names b, a, c, d, c: the greatest is d, the least a; of the equal "c"s the first wins.
    EXPECT_EQ(all->maxOfProperty("name"), all->objectAtIndex(3));
    EXPECT_EQ(all->minOfProperty("name"), all->objectAtIndex(1));
    EXPECT_EQ(all->objectsWhere("name != 'd'")->maxOfProperty("name")->valueForKey("uid"), plat::Value(3));
}

}  // namespace

// The organisation's incremental caches and per-node totals, against the
// organisation peer: totals checked against a brute-force count of the
// server's own rows and read back with the sqlite3 shell.

#include <condition_variable>
#include <map>
#include <set>
#include <thread>

#include "../../TDWDataLayer/tests/SqliteShell.h"
#include "TDWDataLayer/TDWDbManager.h"
#include "TDWDataLayer/TDWIncrementCacheDao.h"
#include "TDWDataLayer/TDWListDataRetrieveListener.h"
#include "UCOrgFixture.h"
#include "support/RunLoopPump.h"
#include "UCSDK/UCOrgNode+UCOrganization.h"
#include "UCSDK/UCOrganizationUserTotals.h"

namespace {

using plat::Value;
using uc::test::offMain;

/// node id -> users in it and below it, counted from the server's rows.
std::map<std::int64_t, std::int64_t> bruteForceTotals(const plat::Array& nodes, const plat::Array& users) {
    std::map<std::int64_t, std::int64_t> totals;
    for (const auto& node : nodes) {
        const std::int64_t id = node["node_id"].asInt();
        std::set<std::int64_t> below{id};
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& other : nodes) {
                if (below.count(other["parent_id"].asInt()) && below.insert(other["node_id"].asInt()).second)
                    grew = true;
            }
        }
        std::int64_t count = 0;
        for (const auto& user : users) count += below.count(user["org__node_id"].asInt()) ? 1 : 0;
        totals[id] = count;
    }
    return totals;
}

std::string totalsTable() {
    return tdw::test::sqlite3Shell(TDWDbManager::databasePath(),
                                   "SELECT CAST(node_id AS INTEGER), parent_id, user_amount FROM "
                                   "cache_AccountClient_Organization_Extend ORDER BY node_id");
}

class UCOrganizationSyncTest : public uc::test::UCOrgFixture {
protected:
    void SetUp() override {
        UCOrgFixture::SetUp();
        UCManager::enableOrganizationIncrement(true);
        organization_->setEnableIncrementUpdate(true);
    }
    void synchronize() {
        offMain([&] { organization_->triggerSynchronize(); });
    }
    std::int64_t storedTotal(std::int64_t node) { return UCOrganizationUserTotals::userAmount(node).value_or(-7); }
    void setRows(plat::Array nodes, plat::Array users) {
        peer_.control({{"org_rows",
                        Value::dictionary({{"nodes", Value(std::move(nodes))}, {"users", Value(std::move(users))}})}});
    }
    static Value node(int id, int parent, int tick) {
        return Value::dictionary({{"org_id", 7},
                                  {"node_id", id},
                                  {"parent_id", parent},
                                  {"node_name", "N" + std::to_string(id)},
                                  {"update_time", tick}});
    }
    static Value user(int id, int node, const std::string& nick, int tick) {
        return Value::dictionary({{"user_id", id},
                                  {"user_name", "u" + std::to_string(id)},
                                  {"nick_name", nick},
                                  {"org__node_id", node},
                                  {"update_time", tick}});
    }
};

TEST_F(UCOrganizationSyncTest, TotalsEqualABruteForceCountOfTheServersTree) {
    EXPECT_FALSE(organization_->canUseIncrementDao()) << "no first increment yet";
    synchronize();
    EXPECT_FALSE(organization_->isSynchronize());
    EXPECT_TRUE(organization_->isFirstIncrementFinished());
    EXPECT_TRUE(organization_->canUseIncrementDao());

    const plat::Array nodes = apiGet("/organizations/7/orgnodes")["items"].asArray();
    const plat::Array users = apiGet("/organizations/7/users")["items"].asArray();
    ASSERT_EQ(nodes.size(), 8u);
    const auto expected = bruteForceTotals(nodes, users);
    std::string expectedTable;
    for (const auto& n : nodes) {
        const std::int64_t id = n["node_id"].asInt();
        expectedTable += std::to_string(id) + "|" + std::to_string(n["parent_id"].asInt()) + "|" +
                         std::to_string(expected.at(id)) + "\n";
    }
    EXPECT_EQ(totalsTable(), expectedTable);

    // The server's own count per node agrees, and the top nodes from the cache carry the totals.
    for (const auto& [id, total] : expected) {
        UCOrgNode probe;
        probe.setOrgId(7);
        probe.setNodeId(static_cast<std::uint64_t>(id));
        std::int64_t counted = 0;
        offMain([&] { counted = getOrgNodeAllUsersCount(probe); });
        EXPECT_EQ(counted, total) << "node " << id;
    }
    std::optional<UCOrgNodeList> top;
    const auto before = peer_.requestsTo("GET", "/v0.93/organizations").size();
    offMain([&] { top = organization_->getSubOrgNodesWithSize(-1, 0, nullptr); });
    ASSERT_TRUE(top);
    ASSERT_EQ(top->size(), 2u);
    for (const auto& n : *top) EXPECT_EQ(n->userAmount(), expected.at(static_cast<std::int64_t>(n->nodeId())));
    EXPECT_EQ(peer_.requestsTo("GET", "/v0.93/organizations").size(), before);
}

TEST_F(UCOrganizationSyncTest, SecondRunTheSameDayWithUnchangedTicksRecomputesNothing) {
    synchronize();
    const std::int64_t truth = storedTotal(1);
    ASSERT_GT(truth, 0);
    // A mark in the table: a recomputation would overwrite it.
    auto queue = TDWDbManager::sharedInstance().getDatabaseQueue();
    ASSERT_TRUE(queue->inDatabase([](MUPSQLiteConnection& db) {
        return db.executeUpdate(
            "UPDATE cache_AccountClient_Organization_Extend SET user_amount = 999 WHERE node_id = 1");
    }));
    synchronize();
    EXPECT_FALSE(organization_->nodeIncrementDao()->isTickChanged());
    EXPECT_FALSE(organization_->userIncrementDao()->isTickChanged());
    EXPECT_EQ(storedTotal(1), 999) << "nothing recomputed";

    peer_.control({{"touch_user", 5002}});  // a changed tick
    synchronize();
    EXPECT_TRUE(organization_->userIncrementDao()->isTickChanged());
    EXPECT_EQ(storedTotal(1), truth);

    // The next day recomputes even without a changed tick.
    ASSERT_TRUE(queue->inDatabase([](MUPSQLiteConnection& db) {
        return db.executeUpdate(
            "UPDATE cache_AccountClient_Organization_Extend SET user_amount = 999 WHERE node_id = 1");
    }));
    ASSERT_TRUE(plat::UserDefaults::standard()->setString("2000-01-01", UCOrganization::kLastUpdatedTimeKey));
    synchronize();
    EXPECT_EQ(storedTotal(1), truth);
}

TEST_F(UCOrganizationSyncTest, ACycleInTheRowsEnds) {
    // Node 0 names itself as its parent (so it is its own top node and child),
    // and 5 and 6 name each other.
    setRows({node(0, 0, 1), node(1, 0, 2), node(2, 1, 3), node(5, 6, 4), node(6, 5, 5)},
            {user(1, 0, "a", 6), user(2, 2, "b", 7), user(3, 2, "c", 8), user(4, 5, "d", 9)});
    synchronize();
    EXPECT_EQ(storedTotal(2), 2);
    EXPECT_EQ(storedTotal(1), 2);
    EXPECT_EQ(storedTotal(0), 3) << "node 0 counts itself once";
    EXPECT_EQ(storedTotal(5), -7) << "unreachable from a top node: no row";
    std::int64_t direct = 0;
    offMain([&] { direct = organization_->calculateUsersWithNodeID(5, 6); });
    EXPECT_EQ(direct, 1);
}

TEST_F(UCOrganizationSyncTest, CacheSearchMatchesTheKeyOnlyAsLiteralText) {
    setRows({node(1, 0, 1)}, {user(1, 1, "a'%_b", 2), user(2, 1, "a'xy", 3), user(3, 1, "aXYZ", 4),
                              user(4, 1, "a'%Zb", 5), user(5, 1, "plain", 6)});
    synchronize();
    ASSERT_TRUE(organization_->canUseIncrementDao());
    const auto before = peer_.log().size();
    auto uidsFor = [&](const std::string& key) {
        std::optional<UCUserList> found;
        offMain([&] { found = organization_->searchUsersWithKey(key, 20, 0, nullptr); });
        std::vector<std::uint64_t> uids;
        for (const auto& u : found.value_or(UCUserList{})) uids.push_back(u->uid());
        std::sort(uids.begin(), uids.end());
        return uids;
    };
    const std::vector<std::pair<std::string, std::vector<std::uint64_t>>> cases = {
        {"a'%_", {1}},    {"  a'%_\n", {1}},  // trimmed
        {"'", {1, 2, 4}}, {"%", {1, 4}},     {"_", {1}}, {"", {1, 2, 3, 4, 5}},
    };
    for (const auto& [key, uids] : cases) {
        EXPECT_EQ(uidsFor(key), uids) << '"' << key << '"';
    }
    EXPECT_EQ(peer_.log().size(), before) << "answered from the cache";
}

TEST_F(UCOrganizationSyncTest, CacheReadsTakeTheFirstPageWhateverThePageNumber) {
    synchronize();
    std::optional<UCOrgNodeList> nodes;
    std::optional<UCUserList> root, all;
    offMain([&] {
        nodes = organization_->getSubOrgNodesWithSize(1, 2, nullptr);
        root = organization_->getUserWithSize(20, 3, nullptr);
        all = organization_->getAllUserWithSize(5, 4, nullptr);
    });
    ASSERT_TRUE(nodes && root && all);
    ASSERT_EQ(nodes->size(), 1u);
    EXPECT_EQ(nodes->front()->nodeId(), 1u) << "page 2 still reads the first page";
    EXPECT_EQ(root->size(), 1u) << "users outside any node";
    EXPECT_EQ(all->size(), 5u);
}

/// Waits for the end of a listener read (a deadlock guard, not a measurement).
struct ListenerEnd {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::size_t rows = 0;
    std::shared_ptr<TDWListDataRetrieveListener> listener() {
        auto made = TDWListDataRetrieveListener::init();
        made->setOnServerDataRetrieve([this](const Value& data, const plat::Dictionary&) {
            std::lock_guard lock(mutex);
            rows = data.asArray().size();
        });
        made->setDone([this] {
            std::lock_guard lock(mutex);
            done = true;
            ended.notify_all();
        });
        return made;
    }
    bool wait() {
        std::unique_lock lock(mutex);
        return ended.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
    }
};

std::string storedRows(const char* source) {
    return tdw::test::sqlite3Shell(TDWDbManager::databasePath(),
                                   std::string("SELECT count(*) FROM tdw_cache_row WHERE name = '") + source + "'");
}

TEST_F(UCOrganizationSyncTest, ListenerReadsKeepEverySynchronisedNodeAndTheTotalsStayTrue) {
    plat::Array nodes, users;
    int tick = 0;
    for (int id = 1; id <= 130; ++id) nodes.push_back(node(id, id <= 10 ? 0 : id % 10 + 1, ++tick));
    for (int uid = 1; uid <= 200; ++uid) users.push_back(user(uid, uid % 131, "n" + std::to_string(uid), ++tick));
    setRows(nodes, users);
    synchronize();
    ASSERT_EQ(storedRows("OrganizationAllNodeListIncrement"), "130\n");
    ASSERT_EQ(storedRows("OrganizationUserIncrement"), "200\n");

    UCOrganization::setLocal(true);
    ListenerEnd read;
    organization_->retrieveOrgListDataWithListener(read.listener(), true);
    ASSERT_TRUE(read.wait());
    EXPECT_EQ(read.rows, 100u) << "the listener gets the first page";
    EXPECT_EQ(storedRows("OrganizationAllNodeListIncrement"), "130\n") << "a forced listener read keeps every node";
    ListenerEnd next;
    organization_->nextPageOrgListDataWithListener(next.listener());
    ASSERT_TRUE(next.wait());
    EXPECT_EQ(next.rows, 30u);
    EXPECT_EQ(storedRows("OrganizationAllNodeListIncrement"), "130\n");
    ListenerEnd people;
    organization_->retrieveUserListDataWithListener(people.listener(), true);
    ASSERT_TRUE(people.wait());
    EXPECT_EQ(storedRows("OrganizationUserIncrement"), "200\n");

    // The next day's run recomputes from the caches: still the server's truth.
    peer_.control({{"touch_user", 7}});
    ASSERT_TRUE(plat::UserDefaults::standard()->setString("2000-01-01", UCOrganization::kLastUpdatedTimeKey));
    synchronize();
    EXPECT_EQ(storedRows("OrganizationAllNodeListIncrement"), "130\n") << "a second increment keeps them too";
    const auto expected = bruteForceTotals(nodes, users);
    std::string expectedTable;
    for (const auto& [id, total] : expected) {
        const auto parent = id <= 10 ? 0 : id % 10 + 1;
        expectedTable += std::to_string(id) + "|" + std::to_string(parent) + "|" + std::to_string(total) + "\n";
    }
    EXPECT_EQ(totalsTable(), expectedTable);
}

TEST_F(UCOrganizationSyncTest, AFailedRunAndARunWithUnchangedTicksRecomputeNothing) {
    synchronize();
    ASSERT_EQ(organization_->totalsWalkCount(), 1);
    peer_.control({{"touch_user", 5002}});
    synchronize();
    ASSERT_EQ(organization_->totalsWalkCount(), 2) << "a changed tick recomputes";

    peer_.control({{"fail_increments", true}});
    synchronize();
    EXPECT_EQ(organization_->totalsWalkCount(), 2) << "the failed run saw no change";
    peer_.control({{"fail_increments", false}});
    synchronize();
    EXPECT_EQ(organization_->totalsWalkCount(), 2) << "unchanged ticks";
}

TEST_F(UCOrganizationSyncTest, AnotherObjectOfTheOrganisationGoesToTheServerWhileOneSynchronises) {
    synchronize();
    ASSERT_TRUE(organization_->canUseIncrementDao());
    peer_.control({{"touch_user", 5002}});
    peer_.control({{"hold_increments", true}});
    std::thread running([&] { organization_->triggerSynchronize(); });
    peer_.control({{"wait_held", 1}});

    auto screens = std::make_shared<UCOrganization>();  // a screen's own object of the same organisation
    screens->setOrgId(kOrg);
    screens->setEnableIncrementUpdate(true);
    EXPECT_TRUE(screens->isSynchronize());
    EXPECT_FALSE(screens->canUseIncrementDao());
    const auto increments = peer_.requestsTo("GET", "/v0.93/organizations/7/users/actions/increment").size() +
                            peer_.requestsTo("GET", "/v0.93/organizations/7/orgnodes/actions/increment").size();
    const auto before = peer_.requestsTo("GET", "/v0.93/organizations/7/orgnodes/0/orgnodes").size();
    std::optional<UCOrgNodeList> top;
    plat::Error error;
    offMain([&] {
        top = screens->getSubOrgNodesWithSize(-1, 0, &error);
        screens->triggerSynchronize();  // one run at a time: returns at once
    });
    ASSERT_TRUE(top) << error.description();
    EXPECT_EQ(top->size(), 2u);
    EXPECT_EQ(peer_.requestsTo("GET", "/v0.93/organizations/7/orgnodes/0/orgnodes").size(), before + 1)
        << "read from the server, not the half-merged cache";

    peer_.control({{"hold_increments", false}});
    running.join();
    EXPECT_EQ(peer_.requestsTo("GET", "/v0.93/organizations/7/users/actions/increment").size() +
                  peer_.requestsTo("GET", "/v0.93/organizations/7/orgnodes/actions/increment").size(),
              increments + 1)
        << "only the running synchronisation's own user increment followed";
    EXPECT_FALSE(screens->isSynchronize());
    EXPECT_TRUE(screens->canUseIncrementDao());
}

TEST_F(UCOrganizationSyncTest, ACacheSearchSeesOnlyTheCurrentOrganisationsRows) {
    {
        auto eight = std::make_shared<UCOrganization>();  // alice belongs to organisation 8 as well
        eight->setOrgId(8);
        offMain([&] { eight->triggerSynchronize(); });
        synchronize();
    }
    ASSERT_EQ(storedRows("OrganizationUserIncrement"), "25\n") << "22 users of 7 and 3 of 8";
    organization_.reset();  // every object gone: the next one starts as a new process's would

    auto seven = std::make_shared<UCOrganization>();
    seven->setOrgId(kOrg);
    seven->setEnableIncrementUpdate(true);
    ASSERT_TRUE(seven->canUseIncrementDao());
    std::optional<UCUserList> found, all;
    std::optional<UCOrgNodeList> top;
    offMain([&] {
        found = seven->searchUsersWithKey(std::string("Nick"), 100, 0, nullptr);
        all = seven->getAllUserWithSize(-1, 0, nullptr);
        top = seven->getSubOrgNodesWithSize(-1, 0, nullptr);
    });
    ASSERT_TRUE(found && all && top);
    EXPECT_EQ(found->size(), 22u);
    EXPECT_EQ(all->size(), 22u);
    for (const auto& u : *all) EXPECT_LT(u->uid(), 8000u) << "a row of organisation 8";
    EXPECT_EQ(top->size(), 2u);
}

TEST_F(UCOrganizationSyncTest, TheUsersOrganisationIsFetchedOnceAndSharesTheSynchronisation) {
    auto user = UCManager::getCurrentUser()->user();
    std::shared_ptr<UCOrganization> first, again;
    offMain([&] {
        first = user->organization();
        again = user->organization();
    });
    ASSERT_TRUE(first);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->orgId(), kOrg);
    std::size_t reads = 0;
    for (const auto& entry : peer_.requestsTo("GET", "/v0.93/organizations/7")) {
        reads += entry["target"].asString() == "/v0.93/organizations/7" ? 1 : 0;
    }
    EXPECT_EQ(reads, 1u) << "fetched once, then kept";

    EXPECT_FALSE(user->isOrganizationFirstIncrementFinished());
    // The trigger returns at once, before the peer has answered the first
    // increment; the run goes on in the background.
    peer_.control({{"hold_increments", true}});
    user->triggerOriganizationSynchronize();
    EXPECT_FALSE(user->isOrganizationFirstIncrementFinished());
    peer_.control({{"wait_held", 1}});
    EXPECT_TRUE(user->isSynchronize());
    peer_.control({{"hold_increments", false}});
    ASSERT_TRUE(plat::test::runUntil([&] { return user->isOrganizationFirstIncrementFinished(); }, 20));
    ASSERT_TRUE(plat::test::runUntil([&] { return !user->isSynchronize(); }, 20));
    EXPECT_TRUE(organization_->canUseIncrementDao()) << "another object of the organisation sees the same state";
}

TEST_F(UCOrganizationSyncTest, NothingIsSynchronisedWhileTheUserCentreAllowsNoIncrements) {
    UCManager::enableOrganizationIncrement(false);
    synchronize();
    EXPECT_TRUE(peer_.requestsTo("GET", "/v0.93/organizations/7/orgnodes/actions/increment").empty());
    EXPECT_FALSE(organization_->canUseIncrementDao());
}

}  // namespace

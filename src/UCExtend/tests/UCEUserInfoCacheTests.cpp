#include <unistd.h>

#include <atomic>
#include <thread>

#include "UCEFixture.h"
#include "UCExtend/UCEUserInfoCache.h"
#include "UCSDK/UCUser.h"
#include "TDWDataLayer/NSError+TDWHelper.h"
#include "plat/Json.h"
#include "plat/MainThread.h"

namespace uce::test {
namespace {

class UCEUserInfoCacheTest : public UCEFixture {
protected:
    struct Answer {
        bool called = false;
        std::shared_ptr<UCUser> user;
        std::int64_t source = -1;
        std::optional<plat::Error> error;
    };

    std::shared_ptr<UCEUserInfoCache> cache() { return UCEUserInfoCache::sharedUserInfoCache(); }

    /// Asks `uid`; `atOnce` tells whether the answer came before the call returned.
    Answer lookUp(std::uint64_t uid, bool* atOnce = nullptr) {
        auto answer = std::make_shared<Answer>();
        cache()->userInfoWithUid(uid, [answer](const std::shared_ptr<UCUser>& user, std::int64_t source,
                                               const std::optional<plat::Error>& error) {
            EXPECT_TRUE(plat::isMainThread());
            *answer = {true, user, source, error};
        });
        if (atOnce) *atOnce = answer->called;
        EXPECT_TRUE(plat::test::runUntil([&] { return answer->called; }, 10));
        return *answer;
    }

    size_t userReads(std::uint64_t uid) { return count("GET", "/v0.93/users/" + std::to_string(uid)); }
};

TEST_F(UCEUserInfoCacheTest, NetworkThenMemoryThenDiskOfTheSameUser) {
    signIn();
    bool atOnce = true;
    Answer first = lookUp(7, &atOnce);
    ASSERT_TRUE(first.user) << (first.error ? first.error->description() : std::string("no error"));
    EXPECT_FALSE(atOnce);
    EXPECT_EQ(first.source, UCEUserInfoCache::kSourceNetwork);
    EXPECT_EQ(first.user->nickName(), "Seven");
    EXPECT_EQ(userReads(7), 1u);

    Answer second = lookUp(7, &atOnce);
    EXPECT_TRUE(atOnce);
    EXPECT_EQ(second.source, UCEUserInfoCache::kSourceMemory);
    EXPECT_EQ(second.user, first.user);
    EXPECT_EQ(cache()->userInfoFromMemoryWithUid(7), first.user);

    // A fresh start of the process: the record comes from the user's store.
    ASSERT_TRUE(plat::test::runUntil([&] {
        auto rows = plat::test::runProgram({"sqlite3", cache()->storePath(), "SELECT uid FROM users"});
        return rows.trimmedOutput() == "7";
    }));
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string out =
        plat::test::runProgram({self, "--uce-second-process", home_.path(), peer_.baseURL(), "7"}).output;
    const auto at = out.find("RESULT ");
    ASSERT_NE(at, std::string::npos) << out;
    const plat::Value other = plat::Json::parse(out.substr(at + 7, out.find('\n', at) - at - 7)).valueOr(plat::Value());
    EXPECT_EQ(other["source"].asInt(), UCEUserInfoCache::kSourceDisk);
    EXPECT_EQ(other["nick_name"].asString(), "Seven");
    EXPECT_EQ(userReads(7), 1u);
}

TEST_F(UCEUserInfoCacheTest, ConcurrentLookUpsOfOneUidShareOneFetch) {
    signIn();
    std::vector<std::thread> threads;
    std::atomic<int> found{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            plat::Error error;
            if (auto user = cache()->userInfoSyncWithUid(9, &error); user && user->uid() == 9) ++found;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(found.load(), 8);
    EXPECT_EQ(userReads(9), 1u);
}

TEST_F(UCEUserInfoCacheTest, AnAbsentUserIsRememberedUntilTheNextSession) {
    signIn();
    Answer first = lookUp(404);
    EXPECT_FALSE(first.user);
    ASSERT_TRUE(first.error);
    EXPECT_EQ(tdw_errorCode(*first.error), "UC/USER_NOT_EXIST");
    bool atOnce = false;
    Answer second = lookUp(404, &atOnce);
    EXPECT_TRUE(atOnce);
    ASSERT_TRUE(second.error);
    EXPECT_EQ(tdw_errorCode(*second.error), "UC/USER_NOT_EXIST");
    plat::Error error;
    offMain([&] { EXPECT_FALSE(cache()->userInfoSyncWithUid(404, &error)); });
    EXPECT_EQ(tdw_errorCode(error), "UC/USER_NOT_EXIST");
    EXPECT_EQ(userReads(404), 1u);

    signOut();
    signIn();
    lookUp(404);
    EXPECT_EQ(userReads(404), 2u);
}

TEST_F(UCEUserInfoCacheTest, TheNextAccountNeverReadsThePreviousOnesRecords) {
    signIn("alice");
    ASSERT_TRUE(lookUp(7).user);
    const std::string alicePath = cache()->storePath();
    ASSERT_TRUE(plat::test::runUntil([&] {
        return plat::test::runProgram({"sqlite3", alicePath, "SELECT count(*) FROM users"}).trimmedOutput() == "1";
    }));
    signOut();
    EXPECT_EQ(cache()->userInfoFromMemoryWithUid(7), nullptr);
    signIn("bob");
    const std::string bobPath = cache()->storePath();
    EXPECT_NE(bobPath, alicePath);
    Answer again = lookUp(7);
    EXPECT_EQ(again.source, UCEUserInfoCache::kSourceNetwork);
    EXPECT_EQ(userReads(7), 2u);
    ASSERT_TRUE(plat::test::runUntil([&] {
        return plat::test::runProgram({"sqlite3", bobPath, "SELECT uid FROM users"}).trimmedOutput() == "7";
    }));
    EXPECT_EQ(plat::test::runProgram({"sqlite3", alicePath, "SELECT uid FROM users"}).trimmedOutput(), "7");
}

TEST_F(UCEUserInfoCacheTest, AFailedFetchKeepsTheHeldRecord) {
    signIn();
    ASSERT_TRUE(lookUp(8).user);
    peer_.control(plat::Dictionary{{"fail_users", true}});
    Answer refreshed;
    cache()->userInfoFromNetworkWithUid(
        8, [&](const std::shared_ptr<UCUser>& user, std::int64_t source, const std::optional<plat::Error>& error) {
            refreshed = {true, user, source, error};
        });
    ASSERT_TRUE(plat::test::runUntil([&] { return refreshed.called; }, 10));
    EXPECT_FALSE(refreshed.user);
    EXPECT_EQ(refreshed.source, UCEUserInfoCache::kSourceNetwork);
    ASSERT_TRUE(refreshed.error);
    EXPECT_EQ(tdw_errorCode(*refreshed.error), "UC/INTERNAL_SERVER_ERROR");
    ASSERT_TRUE(cache()->userInfoFromMemoryWithUid(8));
    EXPECT_EQ(cache()->userInfoFromMemoryWithUid(8)->nickName(), "Eight");
    cache()->resetForTesting();
    EXPECT_EQ(lookUp(8).source, UCEUserInfoCache::kSourceDisk);
}

TEST_F(UCEUserInfoCacheTest, UpdatesStoreAndRemoveAndTheMainThreadNeverWaits) {
    signIn();
    auto record = UCUser::userWithJSONDictionary(plat::Value(plat::Dictionary{{"user_id", 55}, {"nick_name", "Kept"}}));
    ASSERT_TRUE(record);
    cache()->updateUserInfo(record, 55);
    EXPECT_EQ(cache()->userInfoFromMemoryWithUid(55), record);
    cache()->updateUserInfo(record, 0);
    EXPECT_EQ(cache()->userInfoFromMemoryWithUid(0), nullptr);

    // On the main thread the synchronous form answers from memory only.
    plat::Error error;
    EXPECT_EQ(cache()->userInfoSyncWithUid(55, &error), record);
    EXPECT_EQ(cache()->userInfoSyncWithUid(7, &error), nullptr);
    // ... and the look-up it started fills memory for later.
    EXPECT_TRUE(plat::test::runUntil([&] { return cache()->userInfoFromMemoryWithUid(7) != nullptr; }, 10));

    cache()->updateUserInfo(nullptr, 55);
    EXPECT_EQ(cache()->userInfoFromMemoryWithUid(55), nullptr);
    ASSERT_TRUE(plat::test::runUntil([&] {
        return plat::test::runProgram({"sqlite3", cache()->storePath(), "SELECT count(*) FROM users WHERE uid = 55"})
                   .trimmedOutput() == "0";
    }));
    plat::Error zero;
    EXPECT_EQ(cache()->userInfoSyncWithUid(0, &zero), nullptr);
    EXPECT_EQ(zero.domain(), "UCErrorDomain");
}

}  // namespace
}  // namespace uce::test

// 10,000 look-ups of the user-information cache answered from the signed-in
// user's disk store (memory cleared before each), against prepared SQLite
// selects of the same rows through the C API, in the same run. Prints the
// ratio cache / raw.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdio>
#include <thread>

#include "UCExtend/UCEUserInfoCache.h"
#include "UCSDK/NSString+UCSaltMD5.h"
#include "UCSDK/UCEnvironment.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UCUser.h"
#include "plat/Sandbox.h"
#include "support/PeerProcess.h"

namespace {

constexpr int kRows = 10000;
double cacheSeconds = 0;
double rawSeconds = 0;

struct World {
    plat::test::PeerProcess peer{APP_SOURCE_DIR "/src/UCExtend/tests/data/uce_peer.py", {"--salt", "bench-salt"}};
    std::string storePath;

    World() {
        plat::Sandbox::setHome(plat::Sandbox::temporaryDirectory() + "/uce-bench-" + std::to_string(::getpid()));
        uc_setPasswordSalt(std::string("bench-salt"));
        UCEnvironment::setEnvironmentBases(2, {peer.base(), "", peer.base() + "/direct", peer.base() + "/cdn"});
        UCEnvironment::setServiceEnvironment(2);
        plat::Error error;
        if (!UCManager::loginSynchronous("alice", "secret", std::nullopt, &error)) {
            std::fprintf(stderr, "sign-in failed: %s\n", error.description().c_str());
            std::exit(1);
        }
        auto cache = UCEUserInfoCache::sharedUserInfoCache();
        for (int uid = 1; uid <= kRows; ++uid) {
            auto user = UCUser::userWithJSONDictionary(plat::Value(
                plat::Dictionary{{"user_id", uid},
                                 {"nick_name", "User " + std::to_string(uid)},
                                 {"org_exinfo", plat::Dictionary{{"real_name", "Name"}, {"org_id", "7"}}}}));
            cache->updateUserInfo(user, static_cast<std::uint64_t>(uid));
        }
        storePath = cache->storePath();
        // The writes go on the cache's queue: wait until every row is there.
        sqlite3* db = nullptr;
        sqlite3_open_v2(storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        for (;;) {
            sqlite3_stmt* count = nullptr;
            sqlite3_prepare_v2(db, "SELECT count(*) FROM users", -1, &count, nullptr);
            const int rows = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : 0;
            sqlite3_finalize(count);
            if (rows >= kRows) break;
            std::this_thread::yield();
        }
        sqlite3_close(db);
    }
};

World& world() {
    static World shared;
    return shared;
}

void BM_CacheFromDisk(benchmark::State& state) {
    auto cache = UCEUserInfoCache::sharedUserInfoCache();
    world();
    for (auto _ : state) {
        cache->clearMemory();
        for (int uid = 1; uid <= kRows; ++uid) {
            plat::Error error;
            benchmark::DoNotOptimize(cache->userInfoSyncWithUid(static_cast<std::uint64_t>(uid), &error));
        }
    }
}

void BM_RawPreparedSelect(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(world().storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT json FROM users WHERE uid = ?", -1, &select, nullptr);
    for (auto _ : state) {
        for (int uid = 1; uid <= kRows; ++uid) {
            sqlite3_bind_int64(select, 1, uid);
            if (sqlite3_step(select) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(select, 0));
            sqlite3_reset(select);
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.benchmark_name().find("CacheFromDisk") != std::string::npos) cacheSeconds = seconds;
            if (run.benchmark_name().find("RawPreparedSelect") != std::string::npos) rawSeconds = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_CacheFromDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPreparedSelect)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (rawSeconds > 0) {
        std::printf("ratio cache-from-disk / raw prepared select: %.2f (%d look-ups each)\n", cacheSeconds / rawSeconds,
                    kRows);
    }
    benchmark::Shutdown();
    return 0;
}

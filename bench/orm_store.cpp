// The SQLite object store against the same rows through prepared SQLite
// statements: saving 10,000 objects in one transaction, and loading them
// back with a predicate.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MUPFoundationUtils/MUPObject.h"
#include "MUPFoundationUtils/MUPResultSet.h"
#include "MUPFoundationUtils/MUPSQLiteORM.h"
#include "plat/Sandbox.h"

namespace {

constexpr int kRows = 10000;

class BenchPerson : public MUPObject {
public:
    std::int64_t uid = 0;
    std::string name;
    int age = 0;
    double score = 0;
};

struct PlainPerson {
    std::int64_t uid;
    std::string name;
    int age;
    double score;
};

// A fresh folder with one store and one raw database, made once per run.
struct Fixture {
    Fixture() {
        folder = std::filesystem::temp_directory_path() / ("orm_store_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        plat::Sandbox::setHome(folder.string());
        MUPObjectClass::define<BenchPerson>("BenchPerson")
            .primaryKeys({"uid"})
            .property("uid", &BenchPerson::uid)
            .property("name", &BenchPerson::name)
            .property("age", &BenchPerson::age)
            .property("score", &BenchPerson::score);
        orm = MUPSQLiteORM::ormWithPath((folder / "orm.db").string());
        cls = MUPObjectClass::of<BenchPerson>();
        cls->buildTableForTableName("BenchPerson", orm);
        for (int i = 0; i < kRows; ++i) {
            auto person = MUPObject::create<BenchPerson>();
            person->uid = i;
            person->name = "person " + std::to_string(i);
            person->age = i % 90;
            person->score = i * 0.5;
            objects.push_back(person);
        }
        sqlite3_open((folder / "raw.db").string().c_str(), &raw);
        sqlite3_exec(raw, "CREATE TABLE people (uid INTEGER PRIMARY KEY, name TEXT, age INTEGER, score REAL)", nullptr,
                     nullptr, nullptr);
    }
    ~Fixture() {
        sqlite3_close(raw);
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::shared_ptr<MUPSQLiteORM> orm;
    std::shared_ptr<const MUPObjectClass> cls;
    std::vector<std::shared_ptr<MUPObject>> objects;
    sqlite3* raw = nullptr;
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_StoreSaveInOneTransaction(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.orm->executeUpdate("DELETE FROM \"BenchPerson\"");
        state.ResumeTiming();
        if (!f.orm->addOrUpdateObjects(f.objects)) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawSaveInOneTransaction(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(f.raw, "DELETE FROM people", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(f.raw, "INSERT INTO people (uid, name, age, score) VALUES (?, ?, ?, ?)", -1, &insert,
                           nullptr);
        sqlite3_exec(f.raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        for (const auto& object : f.objects) {
            const auto& person = static_cast<const BenchPerson&>(*object);
            sqlite3_bind_int64(insert, 1, person.uid);
            sqlite3_bind_text(insert, 2, person.name.data(), static_cast<int>(person.name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, person.age);
            sqlite3_bind_double(insert, 4, person.score);
            if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
            sqlite3_reset(insert);
        }
        sqlite3_exec(f.raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_StoreLoadWithPredicate(benchmark::State& state) {
    Fixture& f = fixture();
    f.orm->addOrUpdateObjects(f.objects);
    auto predicate = MUPPredicate::predicateWithFormat("age >= 0 AND score >= 0");
    for (auto _ : state) {
        auto found = f.cls->findAllObjectsIntable("BenchPerson", f.orm, *predicate);
        if (found->count() != kRows) state.SkipWithError("wrong number of rows");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawLoadWithCondition(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(f.raw, "SELECT uid, name, age, score FROM people WHERE (age >= ?) AND (score >= ?)", -1,
                           &select, nullptr);
        sqlite3_bind_int(select, 1, 0);
        sqlite3_bind_double(select, 2, 0);
        std::vector<PlainPerson> people;
        while (sqlite3_step(select) == SQLITE_ROW) {
            people.push_back({sqlite3_column_int64(select, 0),
                              reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                              sqlite3_column_int(select, 2), sqlite3_column_double(select, 3)});
        }
        sqlite3_finalize(select);
        if (people.size() != kRows) state.SkipWithError("wrong number of rows");
        benchmark::DoNotOptimize(people);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_RawSaveInOneTransaction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreSaveInOneTransaction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLoadWithCondition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreLoadWithPredicate)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

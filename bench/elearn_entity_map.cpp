// Mapping a 1 MB list answer into entities (parse, clean null values, map),
// side by side with simdjson's DOM parse of the same text in the same run.
// The counter "ratio_to_simdjson_dom" is mapping time over simdjson time.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "elearn_zvapi/ZvApiEntity.h"
#include "elearn_zvapi/ZvApiModel.h"
#include "plat/Json.h"

namespace {

class BenchTag : public ZvApiEntity {
public:
    plat::Value name;
};

class BenchCourse : public ZvApiEntity {
public:
    plat::Value courseId, title, score, created, tags, note;
};

void registerClasses() {
    ZvApiEntity::registerClass();
    auto& registry = plat::ClassRegistry::shared();
    registry.define<BenchTag>("BenchTag", "ZvApiEntity")
        .declared(
            "name", "T@\"NSString\"", [](const BenchTag& t) { return t.name; },
            [](BenchTag& t, const plat::Value& v) { t.name = v; });
    auto course = registry.define<BenchCourse>("BenchCourse", "ZvApiEntity");
    struct Row {
        const char* name;
        const char* attributes;
        plat::Value BenchCourse::*member;
    };
    for (const Row& row :
         {Row{"courseId", "T@\"NSNumber\"", &BenchCourse::courseId},
          Row{"title", "T@\"NSString\"", &BenchCourse::title}, Row{"score", "T@\"NSNumber\"", &BenchCourse::score},
          Row{"created", "T@\"NSDate\"", &BenchCourse::created}, Row{"tags", "T@\"NSArray\"", &BenchCourse::tags},
          Row{"note", "T@\"NSString\"", &BenchCourse::note}}) {
        auto member = row.member;
        course.declared(
            row.name, row.attributes, [member](const BenchCourse& c) { return c.*member; },
            [member](BenchCourse& c, const plat::Value& v) { c.*member = v; });
    }
    course.method("convertPropertyClassFor_tags",
                  [](BenchCourse&, const plat::Array&) { return std::string("BenchTag"); });
}

const std::string& document() {
    static const std::string doc = [] {
        std::string s = "[";
        char buffer[512];
        for (int i = 0; s.size() < 1'000'000; ++i) {
            if (i) s += ',';
            std::snprintf(buffer, sizeof buffer,
                          "{\"courseid\":%d,\"title\":\"Course %d 中文课程\",\"score\":\"%d.5\","
                          "\"created\":\"2026-12-%02d 10:00:00\",\"note\":null,"
                          "\"tags\":[{\"name\":\"t%d\"},{\"name\":null},7]}",
                          i, i, i % 100, i % 28 + 1, i);
            s += buffer;
        }
        return s + "]";
    }();
    return doc;
}

void BM_MapListAnswer(benchmark::State& state) {
    registerClasses();
    const std::string& doc = document();
    const simdjson::padded_string padded(doc);
    simdjson::dom::parser parser;
    double mapping = 0;
    double baseline = 0;
    std::size_t mapped = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto answer = plat::Json::parse(doc);
        auto dict = ZvApiModelCore::resultDictionaryForAnswer(*answer);
        ZvApiModelCore::cleanDictionary(*dict);
        mapped = 0;
        for (const auto& item : dict->get("items").asArray()) {
            auto course = ZvApiEntity::objFromDictionary<BenchCourse>(item.asDictionary());
            mapped += course ? 1 : 0;
        }
        auto middle = std::chrono::steady_clock::now();
        simdjson::dom::element root;
        if (parser.parse(padded).get(root)) state.SkipWithError("simdjson failed");
        benchmark::DoNotOptimize(root);
        auto end = std::chrono::steady_clock::now();
        mapping += std::chrono::duration<double>(middle - start).count();
        baseline += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    state.counters["entities"] = static_cast<double>(mapped);
    state.counters["ratio_to_simdjson_dom"] = baseline > 0 ? mapping / baseline : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_MapListAnswer)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

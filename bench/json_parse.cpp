// JSON parsing into plat::Value against simdjson's own DOM parse of the same
// document, measured in the same run.

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <string>

#include "plat/Json.h"
#include "plat/Random.h"

namespace {

// A document of about 3 MB shaped like API answers: a list of records with
// nested objects, arrays, integers, doubles, booleans, nulls and strings in
// several scripts.
const std::string& document() {
    static const std::string doc = [] {
        plat::Random::seed(42);
        const char* words[] = {"alpha", "übung", "中文课程", "ลองดู", "Bahasa", "😀 emoji", "quote\\\"d", "line\\nbreak"};
        std::string s = "{\"records\":[";
        char buffer[512];
        for (int i = 0; i < 9000; ++i) {
            if (i) s += ',';
            const auto w = [&](int k) { return words[(plat::Random::uniform(8) + static_cast<unsigned>(k)) % 8]; };
            std::snprintf(buffer, sizeof buffer,
                          "{\"id\":%d,\"uid\":%lld,\"score\":%.6f,\"ratio\":%g,\"active\":%s,\"note\":null,"
                          "\"title\":\"%s %s %d\",\"tags\":[\"%s\",\"%s\",\"%s\"],"
                          "\"author\":{\"name\":\"%s\",\"level\":%u,\"stats\":{\"posts\":%u,\"likes\":%u}},"
                          "\"points\":[%u,%u,%u,%u,%u,%u]}",
                          i, 9007199254740993LL + i, plat::Random::nextDouble() * 1000, plat::Random::nextDouble(),
                          i % 3 ? "true" : "false", w(0), w(1), i, w(2), w(3), w(4), w(5), plat::Random::uniform(100),
                          plat::Random::uniform(5000), plat::Random::uniform(100000), plat::Random::uniform(1000),
                          plat::Random::uniform(1000), plat::Random::uniform(1000), plat::Random::uniform(1000),
                          plat::Random::uniform(1000), plat::Random::uniform(1000));
            s += buffer;
        }
        s += "],\"count\":9000,\"next\":\"https:\\/\\/example.invalid\\/page\\/2\"}";
        plat::Random::unseed();
        return s;
    }();
    return doc;
}

void BM_ParseIntoValue(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) {
        auto r = plat::Json::parse(doc);
        if (!r.ok()) state.SkipWithError(r.error().localizedDescription().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_ParseIntoValue)->Unit(benchmark::kMillisecond);

// The same parse with the previous result destroyed outside the timed part.
void BM_ParseIntoValueWithoutFreeing(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) {
        auto r = plat::Json::parse(doc);
        if (!r.ok()) state.SkipWithError(r.error().localizedDescription().c_str());
        state.PauseTiming();
        { auto drop = std::move(r); }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_ParseIntoValueWithoutFreeing)->Unit(benchmark::kMillisecond);

void BM_SimdjsonDomParse(benchmark::State& state) {
    const simdjson::padded_string padded(document());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root)) state.SkipWithError("simdjson failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * padded.size()));
}
BENCHMARK(BM_SimdjsonDomParse)->Unit(benchmark::kMillisecond);

// simdjson's on-demand API walking every value without building anything:
// the floor under any parse into a tree of our own.
simdjson::error_code walk(simdjson::ondemand::value v, std::size_t& count) {
    using namespace simdjson;
    ondemand::json_type type;
    if (auto e = v.type().get(type)) return e;
    ++count;
    switch (type) {
        case ondemand::json_type::array:
            for (auto element : v.get_array()) {
                ondemand::value child;
                if (auto e = element.get(child)) return e;
                if (auto e = walk(child, count)) return e;
            }
            return SUCCESS;
        case ondemand::json_type::object:
            for (auto field : v.get_object()) {
                std::string_view key;
                if (auto e = field.unescaped_key().get(key)) return e;
                if (auto e = walk(field.value(), count)) return e;
            }
            return SUCCESS;
        case ondemand::json_type::number: {
            ondemand::number n;
            return v.get_number().get(n);
        }
        case ondemand::json_type::string: {
            std::string_view s;
            return v.get_string().get(s);
        }
        case ondemand::json_type::boolean: {
            bool b;
            return v.get_bool().get(b);
        }
        case ondemand::json_type::null: return SUCCESS;
    }
    return SUCCESS;
}

void BM_SimdjsonOnDemandWalk(benchmark::State& state) {
    const simdjson::padded_string padded(document());
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        simdjson::ondemand::document doc;
        simdjson::ondemand::value root;
        std::size_t count = 0;
        if (parser.iterate(padded).get(doc) || doc.get_value().get(root) || walk(root, count)) {
            state.SkipWithError("simdjson failed");
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * padded.size()));
}
BENCHMARK(BM_SimdjsonOnDemandWalk)->Unit(benchmark::kMillisecond);

void BM_WriteValue(benchmark::State& state) {
    const plat::Value value = *plat::Json::parse(document());
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto r = plat::Json::write(value);
        bytes = r->size();
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteValue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Emoticon text conversion: decodeRichText (tips to codes) and encodeRichText
// (codes to tips) of a 4 KB chat text holding 50 candidates, against the
// baseline measured in the same run: an ICU regular-expression search of the
// candidate pattern "\[[^<]*?\]" over the same text (finding the candidates
// only, without looking anything up). Prints each conversion's time as a
// ratio to the baseline.
#include <benchmark/benchmark.h>

#include "BenchRatioReporter.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include <unistd.h>

#include "MUISmiley/MUISmileyManager.h"
#include "WFMKit/WFMConfigSharedReaders.h"
#include "plat/Bundle.h"
#include "plat/Regex.h"
#include "plat/Sandbox.h"

namespace {

// 50 candidates in about 4 KB: tips of the system set, unknown bracketed
// words, and empty brackets, between runs of ordinary chat text.
std::string chatText(bool coded) {
    const char* tips[] = {"微笑", "大笑", "流泪", "生气", "惊讶", "眨眼", "喜欢", "难过", "困", "酷"};
    const char* codes[] = {"sys:1", "sys:2", "sys:3", "sys:4", "sys:5", "sys:6", "sys:7", "sys:8", "sys:9", "sys:10"};
    const std::string filler = "we meet at the lab after lunch, bring the notes <b>and</b> the slides ";
    std::string text;
    for (int i = 0; i < 50; ++i) {
        text += filler.substr(0, 40 + (i * 7) % 30);
        if (i % 5 == 4) {
            text += "[note " + std::to_string(i) + "]";
        } else {
            text += "[" + std::string(coded ? codes[i % 10] : tips[i % 10]) + "]";
        }
    }
    while (text.size() < 4096) text += filler.substr(0, std::min<std::size_t>(filler.size(), 4096 - text.size()));
    return text;
}

// A home of its own for the run, removed at the end.
const std::filesystem::path& benchHome() {
    static const auto home = std::filesystem::temp_directory_path() / ("smiley-bench-" + std::to_string(::getpid()));
    return home;
}

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    const auto& home = benchHome();
    std::filesystem::create_directories(home);
    plat::Sandbox::setHome(home.string());
    plat::Bundle::setMainBundlePath(APP_SOURCE_DIR "/bundle");
    plat::Bundle::setPreferredLanguages({"zh-Hans-CN"});
    WFMConfigSharedReaders::environment([] { return std::int64_t{8}; });
    // Built-in units and the database are made before timing.
    benchmark::DoNotOptimize(MUISmileyManager::decodeRichText("[微笑][x]"));
}

void BM_BaselineIcuCandidateSearch(benchmark::State& state) {
    setUp();
    const auto text = chatText(false);
    const auto pattern = plat::Regex::make("\\[[^<]*?\\]");
    for (auto _ : state) {
        benchmark::DoNotOptimize(pattern->matches(text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_BaselineIcuCandidateSearch)->Unit(benchmark::kMicrosecond);

void BM_DecodeRichText(benchmark::State& state) {
    setUp();
    const auto text = chatText(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(MUISmileyManager::decodeRichText(text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DecodeRichText)->Unit(benchmark::kMicrosecond);

void BM_EncodeRichText(benchmark::State& state) {
    setUp();
    const auto text = chatText(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(MUISmileyManager::encodeRichText(text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_EncodeRichText)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then each conversion's time per iteration as a
// ratio to the baseline's.

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter("BM_BaselineIcuCandidateSearch");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(benchHome(), ignored);
    return 0;
}

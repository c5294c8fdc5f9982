// A page of 1,000 paragraphs rendered to PNG (the document model read back
// as markup, laid out at the screen's width, its first screen drawn at scale
// 2 and encoded), next to the same page's HTML parse alone (the baseline:
// what every page costs before anything is drawn). The ratio of the two is
// printed after the runs.

#include "plat/GraphicsContext.h"
#include "plat/HTMLDocument.h"
#include "plat/Image.h"
#include "plat/WebPageLayout.h"

#include "UiBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

const std::string& page() {
    static const std::string html = [] {
        std::string out = "<html><head><title>Paragraphs</title></head><body><h1>One thousand paragraphs</h1>";
        for (int i = 0; i < 1000; ++i) {
            out += "<p>Paragraph " + std::to_string(i) +
                   ": the lesson notes say what was read, who answered and what comes next week. "
                   "第" +
                   std::to_string(i) + "段：学习笔记。</p>";
        }
        return out + "</body></html>";
    }();
    return html;
}

void BM_ParseHtmlOnly(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(plat::HTMLDocument::parse(page()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page().size()));
}

void BM_RenderPageToPng(benchmark::State& state) {
    benchsupport::adoptMainThreadWithVirtualClock();
    const plat::Size screen(320, 568);
    for (auto _ : state) {
        auto document = plat::HTMLDocument::parse(page());
        plat::WebPageLayout layout;
        layout.layout(document.serialize(), screen.width, screen.height, "http://example.invalid/");
        auto ctx = plat::GraphicsContext::makeImageContext(screen, true, 2);
        layout.draw(*ctx, plat::Rect(0, 0, screen.width, screen.height));
        auto png = ctx->makeImage()->pngData();
        benchmark::DoNotOptimize(png);
        state.counters["page_height"] = layout.contentSize().height;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page().size()));
}

// The console output, and the time per iteration of each run for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.iterations > 0) seconds[run.benchmark_name()] = run.real_accumulated_time / run.iterations;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_ParseHtmlOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPageToPng)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto parse = reporter.seconds.find("BM_ParseHtmlOnly");
    const auto render = reporter.seconds.find("BM_RenderPageToPng");
    if (parse != reporter.seconds.end() && render != reporter.seconds.end() && parse->second > 0) {
        std::printf("render to PNG / HTML parse alone: %.1fx (%.2f ms vs %.2f ms)\n", render->second / parse->second,
                    render->second * 1e3, parse->second * 1e3);
    }
    return 0;
}

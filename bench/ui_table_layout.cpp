// Building and laying out a table screen of 1,000 rows: the screen shown in a
// window (load, reload with every row height, first layout of the visible
// cells), then scrolling it end to end. Baseline: asking the same row heights
// alone, the floor any exact content size has to pay.

#include "plat/SampleScreens.h"
#include "plat/TableView.h"
#include "plat/TestDriver.h"
#include "plat/Window.h"

#include "UiBenchSupport.h"

#include <benchmark/benchmark.h>

namespace {

void setUp() { benchsupport::adoptMainThreadWithVirtualClock(); }

std::shared_ptr<plat::TableView> findTable(plat::Window& window) {
    plat::TestDriver driver(std::static_pointer_cast<plat::Window>(window.shared_from_this()));
    return driver.find<plat::TableView>();
}

void BM_RowHeightsOnly(benchmark::State& state) {
    const long rows = state.range(0);
    for (auto _ : state) {
        double total = 0;
        for (long r = 0; r < rows; ++r) total += plat::samples::sampleRowHeight(0, r);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_BuildAndLayOutTableScreen(benchmark::State& state) {
    setUp();
    const long rows = state.range(0);
    for (auto _ : state) {
        auto window = std::make_shared<plat::Window>();
        window->setRootViewController(plat::samples::makeTableScreen(1, rows));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        auto table = findTable(*window);
        benchmark::DoNotOptimize(table->contentSize());
        const auto cells = table->visibleCells().size();
        state.counters["visible_cells"] = static_cast<double>(cells);
        state.PauseTiming();
        plat::TestDriver(window).settle();
        window->setHidden(true);
        window.reset();
        plat::TestDriver().settle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_ScrollTableEndToEnd(benchmark::State& state) {
    setUp();
    auto window = std::make_shared<plat::Window>();
    window->setRootViewController(plat::samples::makeTableScreen(1, 1000));
    window->makeKeyAndVisible();
    plat::TestDriver(window).settle();
    auto table = findTable(*window);
    const double end = table->maximumContentOffset().y;
    long steps = 0;
    for (auto _ : state) {
        for (double y = table->minimumContentOffset().y; y <= end; y += 40) {
            table->setContentOffset(plat::Point(0, y));
            ++steps;
        }
    }
    state.SetItemsProcessed(steps);
    window->setHidden(true);
}

}  // namespace

BENCHMARK(BM_RowHeightsOnly)->Arg(1000);
BENCHMARK(BM_BuildAndLayOutTableScreen)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollTableEndToEnd)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

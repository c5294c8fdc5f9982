// Rendering a full screen (the sample sign-in form under a navigation bar, at
// 640 x 1136 pixels) to PNG: drawing alone, and drawing plus encoding.
// Baselines in the same run: encoding a blank screen-sized bitmap (the PNG
// cost without any drawing) and drawing an empty window.

#include "plat/GraphicsContext.h"
#include "plat/ImageCodec.h"
#include "plat/Renderer.h"
#include "plat/SampleScreens.h"
#include "plat/TestDriver.h"
#include "plat/Window.h"

#include "UiBenchSupport.h"

#include <benchmark/benchmark.h>

namespace {

std::shared_ptr<plat::Window> shownWindow(std::shared_ptr<plat::ViewController> root) {
    benchsupport::adoptMainThreadWithVirtualClock();
    auto window = std::make_shared<plat::Window>();
    if (root) window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    plat::TestDriver(window).settle();
    return window;
}

void BM_EncodeBlankScreenPng(benchmark::State& state) {
    plat::Bitmap blank(640, 1136, false);
    for (auto _ : state) benchmark::DoNotOptimize(plat::ImageCodec::encodePNG(blank));
}

void BM_DrawEmptyWindow(benchmark::State& state) {
    auto window = shownWindow(nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(plat::Renderer::renderView(*window, 2));
    window->setHidden(true);
}

void BM_DrawFormScreen(benchmark::State& state) {
    auto window = shownWindow(plat::samples::makeFormScreen());
    for (auto _ : state) benchmark::DoNotOptimize(plat::Renderer::renderView(*window, 2));
    window->setHidden(true);
}

void BM_RenderFormScreenToPng(benchmark::State& state) {
    auto window = shownWindow(plat::samples::makeFormScreen());
    for (auto _ : state) {
        auto image = plat::Renderer::renderView(*window, 2);
        benchmark::DoNotOptimize(image->pngData());
    }
    window->setHidden(true);
}

}  // namespace

BENCHMARK(BM_EncodeBlankScreenPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawEmptyWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFormScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFormScreenToPng)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

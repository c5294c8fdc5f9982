// Rich-text chat documents: splitting 200 chat texts (words, web links,
// phone and service numbers, emoticon codes) into elements, laying them out
// at width 200 in the system font of 16 points with a line spacing of 6 and
// reading their sizes, against the baseline measured in the same run: laying
// out the same texts as plain text with pango directly (same font, width,
// wrapping and spacing) and reading the pixel size. Prints the ratio.
#include <benchmark/benchmark.h>

#include "BenchRatioReporter.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "MUISmiley/MUISmileyManager.h"
#include "WFMKit/WFMConfigSharedReaders.h"
#include "plat/Bundle.h"
#include "plat/PangoSupport.h"
#include "plat/Sandbox.h"
#include "plat/TextEngine.h"
#include "ui-kit/RichText/MUIGlyphRun.h"
#include "ui-kit/RichText/MUIRichTextCodec.h"

namespace {

std::vector<std::string> chatTexts() {
    const char* parts[] = {"see you at the lab ",
                           "[sys:1]",
                           "notes on www.example.com/notes ",
                           "call 95588 ",
                           "or +86 138 0013 8000 ",
                           "[sys:2][sys:3]",
                           "ok, thanks a lot! ",
                           "meet at 3 pm ",
                           "http://school.example.edu/course?id=42 ",
                           "[sys:5] "};
    std::vector<std::string> out;
    for (int i = 0; i < 200; ++i) {
        std::string t;
        for (int j = 0; j < 2 + i % 6; ++j) t += parts[(i * 3 + j * 7) % 10];
        out.push_back(t);
    }
    return out;
}

const std::filesystem::path& benchHome() {
    static const auto home = std::filesystem::temp_directory_path() / ("rich-text-bench-" + std::to_string(::getpid()));
    return home;
}

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    std::filesystem::create_directories(benchHome());
    plat::Sandbox::setHome(benchHome().string());
    plat::Bundle::setMainBundlePath(APP_SOURCE_DIR "/bundle");
    plat::Bundle::setPreferredLanguages({"zh-Hans-CN"});
    WFMConfigSharedReaders::environment([] { return std::int64_t{8}; });
    benchmark::DoNotOptimize(MUISmileyManager::instance()->smileyTipForStrId("sys:1"));
}

void BM_BaselinePangoPlainText(benchmark::State& state) {
    setUp();
    const auto texts = chatTexts();
    auto& engine = plat::TextEngine::shared();
    for (auto _ : state) {
        double total = 0;
        for (const auto& t : texts) {
            auto guard = engine.lock();
            auto layout = plat::pango::newLayout();
            auto desc = plat::pango::fontDescription(plat::Font::systemFontOfSize(16));
            pango_layout_set_font_description(layout.get(), desc.get());
            pango_layout_set_text(layout.get(), t.data(), static_cast<int>(t.size()));
            pango_layout_set_width(layout.get(), 200 * PANGO_SCALE);
            pango_layout_set_wrap(layout.get(), PANGO_WRAP_CHAR);
            pango_layout_set_spacing(layout.get(), 6 * PANGO_SCALE);
            int w = 0, h = 0;
            pango_layout_get_size(layout.get(), &w, &h);
            total += h;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BaselinePangoPlainText)->Unit(benchmark::kMillisecond);

void BM_BuildChatDocuments(benchmark::State& state) {
    setUp();
    const auto texts = chatTexts();
    for (auto _ : state) {
        double total = 0;
        for (const auto& t : texts) {
            auto doc = std::make_shared<MUIDocument>();
            doc->childElements = MUIRichTextCodec::separateRichText(t);
            doc->builder = MUIAttributedStringBuilder::initWithDocument(doc, plat::Size(200, 5000));
            doc->attribute = std::make_shared<MUIElementAttribute>();
            doc->attribute->font = plat::Font::systemFontOfSize(16);
            doc->attribute->minimunLineSpacing = 6;
            doc->attribute->maximunLineSpacing = 6;
            doc->build();
            total += doc->size().height;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BuildChatDocuments)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter("BM_BaselinePangoPlainText");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(benchHome(), ignored);
    return 0;
}

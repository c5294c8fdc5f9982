// A disk-cache hit of the image cache (reading a 120 x 120 JPEG file named by
// its key's digest and decoding it) against the baseline in the same run:
// libjpeg decoding the same bytes from memory. Prints the ratio at the end.

#include "plat/Bitmap.h"
#include "plat/Image.h"
#include "plat/ImageCache.h"
#include "plat/ImageCodec.h"
#include "plat/Sandbox.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <jpeglib.h>
#include <unistd.h>
#include <map>
#include <string>
#include <vector>

namespace {

const std::vector<std::uint8_t>& jpegBytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        plat::Bitmap bitmap(120, 120, false);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
                bitmap.setPixel(
                    x, y,
                    plat::Bitmap::premultiply(static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 2),
                                              static_cast<std::uint8_t>((x + y) % 256), 255));
        return *plat::ImageCodec::encodeJPEG(bitmap, 0.8);
    }();
    return bytes;
}

/// A home folder of its own for the cache's disk files.
const std::string& benchHome() {
    static const std::string home = [] {
        const auto path =
            std::filesystem::temp_directory_path() / ("ui_image_cache_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        plat::Sandbox::setHome(path.string());
        return path.string();
    }();
    return home;
}

void BM_LibjpegDecodeFromMemory(benchmark::State& state) {
    const auto& bytes = jpegBytes();
    std::vector<std::uint8_t> pixels(120 * 120 * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), bytes.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.data() + info.output_scanline * info.output_width * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_ImageCacheDiskHit(benchmark::State& state) {
    benchHome();
    plat::ImageCache cache;
    const std::string key = "http://127.0.0.1/thumb?dentryId=1&size=120";
    const plat::Data data(jpegBytes().begin(), jpegBytes().end());
    cache.storeImage(plat::Image::imageWithData(data), data, key);
    for (auto _ : state) {
        cache.removeImageFromMemory(key);
        auto image = cache.imageFromDiskCache(key);
        if (!image) state.SkipWithError("disk miss");
        benchmark::DoNotOptimize(image);
    }
    cache.removeImage(key);
}

BENCHMARK(BM_LibjpegDecodeFromMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImageCacheDiskHit)->Unit(benchmark::kMicrosecond);

/// Console output, and the time per iteration of each benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                nanos[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanos;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto hit = reporter.nanos.find("BM_ImageCacheDiskHit");
    const auto base = reporter.nanos.find("BM_LibjpegDecodeFromMemory");
    if (hit != reporter.nanos.end() && base != reporter.nanos.end() && base->second > 0)
        std::printf("disk-cache hit / libjpeg decode from memory: %.2f\n", hit->second / base->second);
    if (!benchHome().empty()) std::filesystem::remove_all(benchHome());
    benchmark::Shutdown();
    return 0;
}

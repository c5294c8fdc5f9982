// A 100 MiB file over loopback: through the download manager (fail-over
// download into the temporary folder, MD5 check, move to the target, state
// row), against plain libcurl writing the same file in the same run.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "CommonFileTransmission/CommonDowdloaderManager.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "plat/Digest.h"
#include "plat/MainThread.h"
#include "plat/Sandbox.h"
#include "support/RunLoopPump.h"
#include "support/TestServer.h"

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kSize = 100 * 1024 * 1024;

struct Fixture {
    plat::test::TestServer server;
    std::string home;
    std::string md5;
    Fixture() {
        plat::MainThread::adoptCurrentThread();
        home = (fs::temp_directory_path() / "bench-cft-download").string();
        fs::remove_all(home);
        fs::create_directories(home);
        plat::Sandbox::setHome(home);
        std::string content(kSize, '\0');
        std::uint32_t x = 2463534242u;
        for (auto& c : content) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>(x & 0xFF);
        }
        md5 = plat::Digest::hexString(plat::DigestAlgorithm::MD5, content);
        const std::string source = home + "/source.bin";
        std::ofstream(source, std::ios::binary) << content;
        plat::test::Resource resource;
        resource.file = source;
        server.serve("/v0.1/download", resource);
        CSEnvironment::setFetchesHostsOnCreation(false);
        CSEnvironmentTable table;
        table.environments[2] = {server.baseURL() + "/", server.baseURL() + "/"};
        CSEnvironment::setEnvironmentTable(table);
        fs::create_directories(plat::Sandbox::documentsDirectory() + "/out");
    }
};

Fixture& fixture() {
    static Fixture* f = new Fixture();
    return *f;
}

void BM_CurlToFile(benchmark::State& state) {
    auto& f = fixture();
    const std::string url = f.server.url("/v0.1/download?dentryId=bench");
    const std::string target = f.home + "/curl.bin";
    CURL* easy = curl_easy_init();
    for (auto _ : state) {
        FILE* out = std::fopen(target.c_str(), "wb");
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, out);
        if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("curl failed");
        std::fclose(out);
    }
    curl_easy_cleanup(easy);
    fs::remove(target);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_ManagerDownload(benchmark::State& state) {
    auto& f = fixture();
    auto manager = CommonDowdloaderManager::initWithUserId(1);
    const std::string target = plat::Sandbox::documentsDirectory() + "/out/bench.bin";
    for (auto _ : state) {
        bool done = false, ok = false;
        manager->downloadWithDentryId("bench", "", target, f.md5, static_cast<std::int64_t>(kSize), nullptr, nullptr,
                                      [&](bool success, const auto&, const auto&) {
                                          done = true;
                                          ok = success;
                                      });
        plat::test::runUntil([&] { return done; }, 600);
        if (!ok) state.SkipWithError("download failed");
        state.PauseTiming();
        manager->deleteCommonFileWithDentryId("bench", static_cast<std::int64_t>(kSize));
        plat::test::runPending();
        fs::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

}  // namespace

BENCHMARK(BM_CurlToFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ManagerDownload)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_MAIN();
